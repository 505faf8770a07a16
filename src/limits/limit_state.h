#pragma once

#include <string_view>

namespace quorvane {

// Where a checked value falls. Numeric limits tell the side of the range it left; value lists
// only say red or yellow.
enum class LimitState { Green, YellowLow, YellowHigh, Yellow, RedLow, RedHigh, Red };

// "green", "yellow-low", "red-high", ... as limits files, alarm lists and the CSV write them.
std::string_view LimitStateName(LimitState state);

// Inline: the checker asks with every state change it finds.
constexpr bool IsRed(LimitState state) {
  return state == LimitState::Red || state == LimitState::RedLow || state == LimitState::RedHigh;
}

constexpr bool IsYellow(LimitState state) {
  return state == LimitState::Yellow || state == LimitState::YellowLow ||
         state == LimitState::YellowHigh;
}

}  // namespace quorvane
