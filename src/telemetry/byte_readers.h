#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

inline constexpr std::string_view kBadRangeMessage =
    "Start record can not be greater then End record...!";

// Shows the bad-range message to the user; the window routes it to a message box.
using BadRangeReporter = std::function<void(std::string_view message)>;

// Reads bytes[first..last] as a little-endian number. Element i of the span is index i, so a
// 1-based array passes a span whose element 0 is unused. A last index of 0 or less means the
// upper bound of the array. Only the most significant byte carries the sign, so any width of
// two bytes or more is two's complement; a single byte always comes back unsigned.
// A bad range (first > last, or first < 0) is reported and gives -1; an index outside the
// array gives 0.
double AssembleNumber(std::span<const std::uint8_t> bytes, int first, int last, bool isUnsigned,
                      const BadRangeReporter& report = {});

// Big-endian readers at 1-based positions of the frame buffer. All but ReadF32BE throw
// std::out_of_range for a position outside the buffer; ReadF32BE takes missing bytes as 0.
double ReadU16BE(std::span<const std::uint8_t> frame, int position);
double ReadS32BE(std::span<const std::uint8_t> frame, int position);
double ReadU32BE(std::span<const std::uint8_t> frame, int position);
float ReadF32BE(std::span<const std::uint8_t> frame, int position);
std::int16_t ReadS8(std::span<const std::uint8_t> frame, int position);

// Bit k of a flag byte as 0 or 1.
double FlagBit(std::uint8_t flags, int bit);

// Two upper-case hexadecimal digits.
std::string HexByte(std::uint8_t value);

}  // namespace quorvane
