#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "telemetry/shared_state.h"

namespace quorvane {

enum class DisplayKind { Number, Flag, TextByValue };

struct ValueName {
  double value;
  std::string_view text;
};

struct ChannelInfo {
  std::string_view caption;
  std::string_view unit;  // "km", "km/s", "mV", "mA", "C", one space, or empty
  FrameKind frame;
  DisplayKind display;
  std::span<const ValueName> names;  // texts by value, in lookup order
};

// The 91 channels, indexed by channel number. Channels 0..9 come from the short frame,
// 10..90 from the long frame, which repeats the short frame's quantities in 10..19.
extern const std::array<ChannelInfo, kChannelCount> kChannels;

const ChannelInfo& Channel(int channel);

// The five units that start-up writes into the unit labels; other labels keep their layout
// text (one space on channels 45..49, empty elsewhere).
bool IsWrittenUnit(std::string_view unit);

// Channels charted together when a channel is selected with Shift, or nullopt.
std::optional<std::array<int, 3>> ChannelGroupOf(int channel);

}  // namespace quorvane
