/*
 * Decides where the program's settings files live. The program folder is dropped when it resolves
 * to a system program folder, and the user folder comes from XDG_CONFIG_HOME or HOME.
 * ChooseConfigFile prefers the file beside the program and falls back to the user folder.
 */
#include "formats/config_places.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>

namespace quorvane {
namespace {

constexpr std::array<std::string_view, 8> kSystemProgramFolders = {
    "/usr/bin",  "/usr/local/bin",  "/bin",       "/sbin",
    "/usr/sbin", "/usr/local/sbin", "/usr/games", "/usr/local/games"};

// weakly_canonical resolves links in the existing part of the path. If that fails, only a lexical
// normalisation is done.
std::filesystem::path Resolved(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? path.lexically_normal() : resolved;
}

}  // namespace

bool IsSystemProgramFolder(const std::string& folder) {
  if (folder.empty()) return false;
  const std::filesystem::path resolved = Resolved(folder);
  for (const std::string_view system : kSystemProgramFolders) {
    // Both sides are resolved, so for example a /bin that links to /usr/bin still matches.
    if (resolved == Resolved(std::filesystem::path(system))) return true;
  }
  return false;
}

std::string UserConfigFolder() {
  // Only absolute values count; an empty or relative variable is skipped.
  if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/') {
    return std::string(configHome) + "/quorvane-decoder";
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return std::string(home) + "/.config/quorvane-decoder";
  }
  return {};
}

std::string RunningProgramFolder() {
  std::error_code error;
  // The link's target is the executable. On failure the folder is empty, and ConfigPlacesFor then
  // keeps no program folder.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}

ConfigPlaces ConfigPlacesFor(const std::string& programFolder, std::string userFolder) {
  return {IsSystemProgramFolder(programFolder) ? std::string() : programFolder,
          std::move(userFolder)};
}

ConfigPlaces RunningProgramConfigPlaces() {
  return ConfigPlacesFor(RunningProgramFolder(), UserConfigFolder());
}

std::string ChooseConfigFile(const ConfigPlaces& places, std::string_view fileName) {
  const std::string name(fileName);
  if (places.programFolder.empty()) {
    return places.userFolder.empty() ? std::string() : places.userFolder + "/" + name;
  }
  const std::string besideProgram = places.programFolder + "/" + name;
  std::error_code error;
  // exists reports false on error, so an unreachable program folder leads to the user folder. When
  // no user folder is known, the program's path is used even if the file is missing.
  if (places.userFolder.empty() || std::filesystem::exists(besideProgram, error)) {
    return besideProgram;
  }
  return places.userFolder + "/" + name;
}

ConfigSettings ReadProgramConfig(const ConfigPlaces& places) {
  return ReadConfigFile(ChooseConfigFile(places, "conf.ini"));
}

}  // namespace quorvane
