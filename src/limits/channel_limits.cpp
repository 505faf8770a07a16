#include "limits/channel_limits.h"

#include <algorithm>
#include <cmath>

#include "telemetry/value_text.h"

namespace quorvane {
namespace {

// NaN compares false with everything, so it is taken as below a low bound and above a high one.
bool Below(const LimitRange& range, double value) { return range.low && !(value >= *range.low); }

bool Above(const LimitRange& range, double value) { return range.high && !(value <= *range.high); }

bool Listed(const std::vector<std::string>& values, const std::string& text) {
  return std::ranges::find(values, text) != values.end();
}

}  // namespace

const ChannelLimits* LimitSet::Checked(int channel) const {
  const auto& entry = channels.at(static_cast<std::size_t>(channel));
  return entry && !entry->disabled ? &*entry : nullptr;
}

bool LimitSet::ChecksAnything() const {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (Checked(channel) != nullptr) return true;
  }
  return false;
}

LimitState ClassifyValue(int channel, const ChannelLimits& limits, double value) {
  if (limits.red || limits.yellow) {
    if (limits.red && Below(*limits.red, value)) return LimitState::RedLow;
    if (limits.red && Above(*limits.red, value)) return LimitState::RedHigh;
    if (limits.yellow && Below(*limits.yellow, value)) return LimitState::YellowLow;
    if (limits.yellow && Above(*limits.yellow, value)) return LimitState::YellowHigh;
    return LimitState::Green;
  }
  // Only flag and text channels have lists, and their texts carry no decimal mark.
  const auto text = ChannelValueText(channel, value, '.');
  if (!text) return LimitState::Green;
  if (Listed(limits.redValues, *text)) return LimitState::Red;
  if (Listed(limits.yellowValues, *text)) return LimitState::Yellow;
  return LimitState::Green;
}

}  // namespace quorvane
