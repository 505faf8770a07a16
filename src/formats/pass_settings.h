#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "formats/config_file.h"
#include "orbit/look_angles.h"
#include "orbit/two_line_elements.h"

namespace quorvane {

// How far ahead passes are looked for when no end is given: a month holds hundreds of passes of
// a low orbit and a few of the slowest.
inline constexpr std::chrono::days kDefaultPredictionSpan{30};

// What conf.ini asks passes to be predicted for. Every field may be unset; the front ends say
// which one they miss, and the command line may fill them in first.
struct PassSettings {
  std::string tlePath;  // a relative TLE in conf.ini lies beside conf.ini; empty: none set
  std::optional<long> noradNumber;
  std::optional<orbit::GroundStation> place;  // LATITUDE and LONGITUDE both, ALTITUDE or 0 m
  std::optional<double> minElevationDeg;
};

PassSettings PassSettingsOf(const ConfigSettings& config, const std::string& configPath);

// Why no element set was chosen from a TLE file.
enum class ElementSetFailure {
  None,
  Unreadable,         // `readFailure` says why, naming the file
  SeveralSatellites,  // no satellite named and the file holds more than one
  NoUsableSet         // none of the satellite named (or none at all) read
};

struct ElementSetChoice {
  std::optional<orbit::ElementSet> set;
  ElementSetFailure failure = ElementSetFailure::None;
  std::string readFailure;
  // Sets that did not read and were skipped, each "FILE:LINE: reason".
  std::vector<std::string> skipped;
};

// The newest set of satellite `noradNumber` in the TLE file, or of its only satellite when none
// is named.
ElementSetChoice ChooseElementSet(const std::string& tlePath, std::optional<long> noradNumber);

// "CBERS 2 (28057)", or "satellite 28057" for a set without a title line.
std::string SatelliteName(const orbit::ElementSet& set);

}  // namespace quorvane
