#pragma once

#include <chrono>
#include <cstdint>
#include <span>

namespace quorvane {

// Frame kinds as the archive stores them; the numbers are part of the stored schema.
enum class ArchivedFrameKind : int { Other = 0, Short = 1, Long = 2 };

// One frame as it goes into or comes out of an archive: the unescaped chunk exactly as received
// (the KISS command byte first), so that it can be decoded again when the catalogue changes.
struct ArchivedFrame {
  std::chrono::sys_seconds rxTime;
  ArchivedFrameKind kind = ArchivedFrameKind::Other;
  std::span<const std::uint8_t> chunk;
};

// The kind the decoder gives a chunk: by its stored length, which leaves out the last byte.
ArchivedFrameKind KindOfChunk(std::span<const std::uint8_t> chunk);

// A 64-bit FNV-1a of the chunk, stored beside it to find a repeated frame through an index.
// Stored archives depend on it: it must never change.
std::int64_t ChunkFingerprint(std::span<const std::uint8_t> chunk);

}  // namespace quorvane
