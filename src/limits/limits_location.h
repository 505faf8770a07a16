#pragma once

#include <optional>
#include <string>

namespace quorvane {

// The limits file that goes with a conf.ini: the one its LIMITS setting names (a relative path
// counts from conf.ini's folder), else limits.conf beside it. conf.ini itself need not exist.
std::string LimitsFileBeside(const std::string& configFile,
                             const std::optional<std::string>& limitsSetting);

}  // namespace quorvane
