/*
 * Classifies archived chunks by length and gives each chunk a fixed 64-bit fingerprint.
 */
#include "archive/archived_frame.h"

#include "telemetry/frame_decoder.h"

namespace quorvane {

ArchivedFrameKind KindOfChunk(std::span<const std::uint8_t> chunk) {
  // An empty chunk would make size - 1 wrap around.
  if (chunk.empty()) return ArchivedFrameKind::Other;
  // For example, a chunk of kShortFrameLength + 1 bytes is Short.
  const std::size_t stored = chunk.size() - 1;
  if (stored == kShortFrameLength) return ArchivedFrameKind::Short;
  if (stored == kLongFrameLength) return ArchivedFrameKind::Long;
  return ArchivedFrameKind::Other;
}

std::int64_t ChunkFingerprint(std::span<const std::uint8_t> chunk) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const std::uint8_t byte : chunk) {
    hash ^= byte;
    hash *= 0x100000001B3ULL;
  }
  // The cast keeps the unsigned hash's bits in a signed value.
  return static_cast<std::int64_t>(hash);
}

}  // namespace quorvane
