/*
 * Builds the bit stream of flags and bit-stuffed frames with their check sequence, each byte least
 * significant bit first. The ones-in-a-row count is shared between bytes, so stuffing spans byte
 * boundaries, and each run of flags resets it.
 */
#include "g3ruh_audio/hdlc_bits.h"

namespace quorvane::tools {

std::uint16_t FrameCheckSequence(std::span<const std::uint8_t> frame) {
  std::uint16_t crc = 0xFFFF;
  for (const std::uint8_t byte : frame) {
    crc ^= byte;
    // A 1 shifted out brings in the reflected polynomial, which matches bytes fed least
    // significant bit first.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
  }
  return static_cast<std::uint16_t>(~crc);
}

void HdlcBits::Flags(int count) {
  for (int i = 0; i < count; ++i) {
    for (int bit = 0; bit < 8; ++bit) bits_.push_back((0x7E >> bit) & 1);
  }
  // Flags are never stuffed, so the next frame counts its ones from zero.
  onesInARow_ = 0;
}

void HdlcBits::Frame(std::span<const std::uint8_t> frame) {
  for (const std::uint8_t byte : frame) StuffedByte(byte);
  const std::uint16_t fcs = FrameCheckSequence(frame);
  StuffedByte(static_cast<std::uint8_t>(fcs & 0xFF));
  StuffedByte(static_cast<std::uint8_t>(fcs >> 8));
}

void HdlcBits::StuffedByte(std::uint8_t byte) {
  for (int bit = 0; bit < 8; ++bit) {
    const std::uint8_t value = (byte >> bit) & 1;
    bits_.push_back(value);
    onesInARow_ = value ? onesInARow_ + 1 : 0;
    // The stuffed 0 breaks the run: the byte FF goes out as 1,1,1,1,1,0,1,1,1 and leaves the count
    // at 3.
    if (onesInARow_ == 5) {
      bits_.push_back(0);
      onesInARow_ = 0;
    }
  }
}

}  // namespace quorvane::tools
