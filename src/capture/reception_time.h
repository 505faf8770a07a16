#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The text form of reception times, UTC, in time tags, SatNOGS exports and the decoder's
// --from/--to: "2018-12-09 13:45:07". Every reader of such a text goes through
// ParseReceptionTime, so a time reads the same wherever it is written.
inline constexpr std::size_t kReceptionTimeLength = 19;

std::string FormatReceptionTime(std::chrono::sys_seconds time);

// "YYYY-MM-DD HH:MM:SS" with every field in its range (a real day of its month), nothing else
// around it. A leap second, 23:59:60 on the last day of a month, reads as 23:59:59: the clock
// of this program has no 61st second, and so the frame keeps its day and its place after the
// frames of the second before.
std::optional<std::chrono::sys_seconds> ParseReceptionTime(std::string_view text);

}  // namespace quorvane
