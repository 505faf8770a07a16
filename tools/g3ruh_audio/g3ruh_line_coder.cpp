/*
 * Turns HDLC bits into the G3RUH line code one bit at a time and holds each coded bit for a run of
 * equal baseband samples. The coder keeps its level and sent-bit history between calls, so one
 * coder must see the whole stream in order.
 */
#include "g3ruh_audio/g3ruh_line_coder.h"

namespace quorvane::tools {

std::uint8_t G3ruhLineCoder::Code(std::uint8_t bit) {
  if (bit == 0) level_ ^= 1;
  // With the newest bit in bit 0, bits 11 and 16 of sent_ are the bits sent 12 and 17 places
  // before this one.
  const std::uint8_t scrambled = (level_ ^ (sent_ >> 11) ^ (sent_ >> 16)) & 1;
  sent_ = (sent_ << 1) | scrambled;
  return scrambled;
}

std::vector<std::int16_t> BasebandSamples(std::span<const std::uint8_t> bits, int samplesPerBit,
                                          std::int16_t amplitude) {
  std::vector<std::int16_t> samples;
  samples.reserve(bits.size() * static_cast<std::size_t>(samplesPerBit));
  G3ruhLineCoder coder;
  for (const std::uint8_t bit : bits) {
    const std::int16_t level = coder.Code(bit) ? amplitude : static_cast<std::int16_t>(-amplitude);
    samples.insert(samples.end(), static_cast<std::size_t>(samplesPerBit), level);
  }
  return samples;
}

}  // namespace quorvane::tools
