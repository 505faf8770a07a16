/*
 * Builds the limits file path from the config file's folder using path operations only.
 */
#include "limits/limits_location.h"

#include <filesystem>

namespace quorvane {

std::string LimitsFileBeside(const std::string& configFile,
                             const std::optional<std::string>& limitsSetting) {
  // For a bare name such as conf.ini the folder is empty, so the result stays relative to the
  // working directory.
  const std::filesystem::path folder = std::filesystem::path(configFile).parent_path();
  if (limitsSetting && !limitsSetting->empty()) {
    const std::filesystem::path named(*limitsSetting);
    return named.is_absolute() ? named.string() : (folder / named).string();
  }
  return (folder / "limits.conf").string();
}

}  // namespace quorvane
