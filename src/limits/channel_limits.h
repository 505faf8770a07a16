#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "limits/limit_state.h"
#include "telemetry/shared_state.h"

namespace quorvane {

// A range with open ends: a missing bound never leaves it. A value equal to a bound is inside.
struct LimitRange {
  std::optional<double> low;
  std::optional<double> high;
};

// The limits of one channel. Number channels have ranges; flag and text channels have lists of
// the texts their value box shows ("True", "SAFE").
struct ChannelLimits {
  std::optional<LimitRange> red;
  std::optional<LimitRange> yellow;
  std::vector<std::string> redValues;
  std::vector<std::string> yellowValues;
  // How many checked records in a row must agree before the state changes.
  int persistence = 1;
  // Kept in the file for later, not checked.
  bool disabled = false;
};

// The active set of a limits file: the limits of each channel that has an entry.
struct LimitSet {
  std::string name;
  std::array<std::optional<ChannelLimits>, kChannelCount> channels;

  // The limits a channel is checked against, or nullptr: no entry, or a disabled one.
  const ChannelLimits* Checked(int channel) const;
  bool ChecksAnything() const;
};

// The state of one value of a channel. Numbers are compared as decoded, at full precision; a
// value that is not a number (NaN) is outside every range. Lists compare the value box's text; a
// text channel's value that has no text is green.
LimitState ClassifyValue(int channel, const ChannelLimits& limits, double value);

}  // namespace quorvane
