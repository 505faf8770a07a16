#pragma once

#include <cstdint>
#include <span>

namespace quorvane {

// A chunk of two bytes or more whose first byte is 9 is a reception-time tag; every other
// chunk, a one-byte 09 included, is a frame. A one-byte chunk stores nothing, so it is never
// read as a tag from whatever an earlier chunk left in the frame buffer.
inline bool IsTimeTagChunk(std::span<const std::uint8_t> chunk) {
  return chunk.size() >= 2 && chunk[0] == 9;
}

}  // namespace quorvane
