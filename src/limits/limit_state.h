#pragma once

#include <string_view>

namespace quorvane {

// Where a checked value falls. Numeric limits tell the side of the range it left; value lists
// only say red or yellow.
enum class LimitState { Green, YellowLow, YellowHigh, Yellow, RedLow, RedHigh, Red };

// "green", "yellow-low", "red-high", ... as limits files, alarm lists and the CSV write them.
std::string_view LimitStateName(LimitState state);

bool IsRed(LimitState state);
bool IsYellow(LimitState state);

}  // namespace quorvane
