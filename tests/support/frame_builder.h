#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes HexBytes(std::string_view hex);  // "C0 00 41" or "C00041"

// A chunk as it stands after unescaping; position p (1-based) is chunk[p - 1]. The trailing
// byte that the loader never stores is included, so a short frame is 98 bytes long.
class FrameChunk {
 public:
  explicit FrameChunk(int frameLength);
  static FrameChunk Short() { return FrameChunk(97); }
  static FrameChunk Long() { return FrameChunk(214); }

  FrameChunk& Set(int position, std::initializer_list<std::uint8_t> bytes);
  FrameChunk& SetU16(int position, std::uint16_t value);
  FrameChunk& SetU32(int position, std::uint32_t value);
  FrameChunk& SetF32(int position, float value);
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// 09, the text and one trailing byte.
Bytes TextTimeTag(std::string_view text);

// A piece with the KISS escapes applied, ended by C0.
Bytes KissEncode(const Bytes& chunk);

// C0, then every chunk encoded and ended by C0.
Bytes Capture(std::initializer_list<Bytes> chunks);

std::string WriteTempFile(const std::string& name, const Bytes& bytes);

}  // namespace quorvane::testing
