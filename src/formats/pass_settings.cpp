/*
 * Turns the parsed configuration into prediction settings and picks one element set from a TLE
 * file. The file is read, and its rejected lines are kept as "FILE:LINE: reason" messages. The
 * satellite is the one named, or else the file's only satellite, and among its sets the one with
 * the latest epoch is chosen.
 */
#include "formats/pass_settings.h"

#include <filesystem>

namespace quorvane {

PassSettings PassSettingsOf(const ConfigSettings& config, const std::string& configPath) {
  PassSettings settings;
  if (config.tlePath) {
    const std::filesystem::path tle(*config.tlePath);
    // A relative TLE path is resolved against the config file's directory, not the working
    // directory: "tle.txt" with "/etc/q/conf.ini" becomes "/etc/q/tle.txt".
    settings.tlePath = tle.is_absolute()
                           ? tle.string()
                           : (std::filesystem::path(configPath).parent_path() / tle).string();
  }
  settings.noradNumber = config.noradNumber;
  // One coordinate without the other leaves the place unset rather than filling in the missing
  // one.
  if (config.latitudeDeg && config.longitudeDeg) {
    settings.place = orbit::GroundStation{*config.latitudeDeg, *config.longitudeDeg,
                                          config.altitudeM.value_or(0.0)};
  }
  settings.minElevationDeg = config.minElevationDeg;
  return settings;
}

ElementSetChoice ChooseElementSet(const std::string& tlePath, std::optional<long> noradNumber) {
  ElementSetChoice choice;
  const orbit::ElementFileRead read = orbit::ReadElementFile(tlePath);
  if (!read.failure.empty()) {
    choice.failure = ElementSetFailure::Unreadable;
    choice.readFailure = read.failure;
    return choice;
  }
  for (const orbit::LineProblem& problem : read.contents.problems) {
    choice.skipped.push_back(tlePath + ":" + std::to_string(problem.lineNumber) + ": " +
                             problem.reason);
  }
  const std::vector<orbit::ElementSet>& sets = read.contents.sets;
  std::optional<long> number = noradNumber;
  // With no number named, every set must carry the same number; the first differing one ends the
  // choice. A file with no sets leaves the number unset, which later yields NoUsableSet.
  if (!number) {
    for (const orbit::ElementSet& set : sets) {
      if (number && *number != set.elements.noradNumber) {
        choice.failure = ElementSetFailure::SeveralSatellites;
        return choice;
      }
      number = set.elements.noradNumber;
    }
  }
  const orbit::ElementSet* chosen = nullptr;
  for (const orbit::ElementSet& set : sets) {
    // The strict comparison keeps the first of several sets with equal epochs.
    if (number && set.elements.noradNumber == *number &&
        (!chosen || set.epochUnixSeconds > chosen->epochUnixSeconds)) {
      chosen = &set;
    }
  }
  if (!chosen) {
    choice.failure = ElementSetFailure::NoUsableSet;
    return choice;
  }
  choice.set = *chosen;
  return choice;
}

std::string SatelliteName(const orbit::ElementSet& set) {
  const std::string number = std::to_string(set.elements.noradNumber);
  return set.name.empty() ? "satellite " + number : set.name + " (" + number + ")";
}

}  // namespace quorvane
