/*
 * Turns raw frame bytes into numbers and text. AssembleNumber builds every multi-byte integer: it
 * sums little-endian bytes with weights of 256 and applies the sign only at the top byte. The
 * big-endian integer readers copy their field, reversed, into a 1-based array and pass it to
 * AssembleNumber. ReadF32BE and ReadS8 build their values directly.
 */
#include "telemetry/byte_readers.h"

#include <array>
#include <bit>
#include <stdexcept>

namespace quorvane {

double AssembleNumber(std::span<const std::uint8_t> bytes, int first, int last, bool isUnsigned,
                      const BadRangeReporter& report) {
  const int upperBound = static_cast<int>(bytes.size()) - 1;
  if (last <= 0) last = upperBound;
  if (first > last || first < 0) {
    if (report) report(kBadRangeMessage);
    return -1;
  }
  if (last > upperBound) return 0;

  double result = bytes[static_cast<std::size_t>(first)];
  double weight = 1;
  for (int i = first + 1; i <= last; ++i) {
    weight *= 256;
    const double byte = bytes[static_cast<std::size_t>(i)];
    // Signed example with bytes[1] = 0xFE and bytes[2] = 0xFF: the result starts at 254, then adds
    // (255 - 256) * 256 = -256, for a total of -2.
    if (i == last && byte > 127 && !isUnsigned) {
      result += (byte - 256) * weight;
    } else {
      result += byte * weight;
    }
  }
  return result;
}

namespace {

std::uint8_t ByteAt(std::span<const std::uint8_t> frame, int position) {
  // Because this throws, the integer readers never give AssembleNumber an index outside its array,
  // so its range report is never reached from them.
  if (position < 0 || static_cast<std::size_t>(position) >= frame.size()) {
    throw std::out_of_range("frame position " + std::to_string(position) + " outside the buffer");
  }
  return frame[static_cast<std::size_t>(position)];
}

// The field's bytes reversed into a 1-based little-endian array, as AssembleNumber reads it.
template <std::size_t Width>
std::array<std::uint8_t, Width + 1> ReversedField(std::span<const std::uint8_t> frame,
                                                  int position) {
  std::array<std::uint8_t, Width + 1> b{};
  for (std::size_t k = 0; k < Width; ++k)
    b[Width - k] = ByteAt(frame, position + static_cast<int>(k));
  return b;
}

}  // namespace

double ReadU16BE(std::span<const std::uint8_t> frame, int position) {
  return AssembleNumber(ReversedField<2>(frame, position), 1, 2, true);
}

double ReadS32BE(std::span<const std::uint8_t> frame, int position) {
  return AssembleNumber(ReversedField<4>(frame, position), 1, 4, false);
}

double ReadU32BE(std::span<const std::uint8_t> frame, int position) {
  return AssembleNumber(ReversedField<4>(frame, position), 1, 4, true);
}

float ReadF32BE(std::span<const std::uint8_t> frame, int position) {
  // A byte outside the buffer stays 0 and the float is made from the bytes as they stand.
  std::uint32_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const int p = position + k;
    const std::uint32_t byte = (p >= 0 && static_cast<std::size_t>(p) < frame.size())
                                   ? frame[static_cast<std::size_t>(p)]
                                   : 0;
    bits |= byte << (8 * (3 - k));
  }
  // On IEEE-754 platforms, the bytes 3F 80 00 00 give 1.0f.
  return std::bit_cast<float>(bits);
}

std::int16_t ReadS8(std::span<const std::uint8_t> frame, int position) {
  const int byte = ByteAt(frame, position);
  // 0xFF gives -1 and 0x80 gives -128.
  return static_cast<std::int16_t>(byte > 127 ? byte - 256 : byte);
}

double FlagBit(std::uint8_t flags, int bit) {
  if (bit == 0) return flags & 1;
  const double weight = static_cast<double>(1 << bit);
  // The mask keeps bit k at its place value, and the division brings it down to 1: flags 0xA0 with
  // bit 5 gives 32 / 32 = 1.
  return static_cast<double>(flags & (1 << bit)) / weight;
}

std::string HexByte(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The high nibble picks the first digit, so 0x3C gives "3C".
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

}  // namespace quorvane
