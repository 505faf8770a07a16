#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quorvane::tools {

// The 9600 bit/s G3RUH line code: NRZI (a 0 changes the level, a 1 keeps it), then the
// self-synchronising scrambler x^17 + x^12 + 1 (each sent bit is the input bit xor the sent
// bits 12 and 17 places before). Dire Wolf's receiver undoes them in the opposite order.
class G3ruhLineCoder {
 public:
  std::uint8_t Code(std::uint8_t bit);

 private:
  std::uint8_t level_ = 0;
  std::uint32_t sent_ = 0;  // the latest sent bits, newest in bit 0
};

// Baseband samples, 16-bit signed mono: each coded bit held for `samplesPerBit` samples at
// +amplitude for 1 and -amplitude for 0.
std::vector<std::int16_t> BasebandSamples(std::span<const std::uint8_t> bits, int samplesPerBit,
                                          std::int16_t amplitude);

}  // namespace quorvane::tools
