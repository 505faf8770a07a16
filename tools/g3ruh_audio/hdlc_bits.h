#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quorvane::tools {

// The AX.25 frame check sequence: CRC-16 with the reflected polynomial 0x8408 (x^16 + x^12 +
// x^5 + 1), started at FFFF and complemented at the end. It is sent low byte first.
std::uint16_t FrameCheckSequence(std::span<const std::uint8_t> frame);

// HDLC bits on the air before line coding, each byte least significant bit first.
class HdlcBits {
 public:
  // 7E flags: between frames, and long runs of them before the first frame so a receiver's
  // descrambler and clock settle.
  void Flags(int count);
  // The frame and its check sequence, with a 0 stuffed after every five 1s in a row so that
  // no 7E flag can appear inside.
  void Frame(std::span<const std::uint8_t> frame);
  const std::vector<std::uint8_t>& bits() const { return bits_; }

 private:
  void StuffedByte(std::uint8_t byte);

  std::vector<std::uint8_t> bits_;
  int onesInARow_ = 0;
};

}  // namespace quorvane::tools
