/*
 * Builds the byte input for capture-reading tests. It converts hex text to bytes, fills zeroed
 * frame chunks field by field with big-endian integers and floats, makes text time-tag chunks,
 * applies KISS framing and writes the result to a temporary file. A test builds FrameChunk or
 * TextTimeTag pieces, hands their bytes to Capture and may store the whole with WriteTempFile.
 */
#include "support/frame_builder.h"

#include <bit>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace quorvane::testing {

// Characters that are not hex digits are skipped, so blanks may separate bytes. A digit left
// without a partner is dropped: "C0 0" gives the single byte C0.
Bytes HexBytes(std::string_view hex) {
  Bytes bytes;
  int high = -1;
  for (char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  return bytes;
}

// The chunk holds frameLength + 1 bytes, all zero, so Short() gives 98 bytes.
FrameChunk::FrameChunk(int frameLength) : bytes_(static_cast<std::size_t>(frameLength) + 1, 0) {}

FrameChunk& FrameChunk::Set(int position, std::initializer_list<std::uint8_t> bytes) {
  std::size_t at = static_cast<std::size_t>(position - 1);
  // at() throws std::out_of_range when a write runs past the end, so a bad position fails instead
  // of growing the chunk.
  for (std::uint8_t b : bytes) bytes_.at(at++) = b;
  return *this;
}

FrameChunk& FrameChunk::SetU16(int position, std::uint16_t value) {
  // Big-endian: 7999 (0x1F3F) is written as 1F, then 3F.
  return Set(position, {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

FrameChunk& FrameChunk::SetU32(int position, std::uint32_t value) {
  return Set(position,
             {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
              static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

FrameChunk& FrameChunk::SetF32(int position, float value) {
  // The float's bit pattern is stored as a big-endian 32-bit value: 0.5f becomes 3F 00 00 00.
  return SetU32(position, std::bit_cast<std::uint32_t>(value));
}

Bytes TextTimeTag(std::string_view text) {
  // Two bytes more than the text: the 9 in front and a zero at the end.
  Bytes chunk(text.size() + 2, 0);
  chunk[0] = 9;
  std::copy(text.begin(), text.end(), chunk.begin() + 1);
  return chunk;
}

Bytes KissEncode(const Bytes& chunk) {
  Bytes out;
  for (std::uint8_t b : chunk) {
    // C0 ends a frame and DB starts an escape, so each inside a chunk becomes DB followed by DC or
    // DD.
    if (b == 0xC0) {
      out.insert(out.end(), {0xDB, 0xDC});
    } else if (b == 0xDB) {
      out.insert(out.end(), {0xDB, 0xDD});
    } else {
      out.push_back(b);
    }
  }
  out.push_back(0xC0);
  return out;
}

Bytes Capture(std::initializer_list<Bytes> chunks) {
  // A single C0 opens the capture; each chunk's closing C0 also separates it from the next.
  Bytes out{0xC0};
  for (const Bytes& chunk : chunks) {
    const Bytes encoded = KissEncode(chunk);
    out.insert(out.end(), encoded.begin(), encoded.end());
  }
  return out;
}

std::string WriteTempFile(const std::string& name, const Bytes& bytes) {
  // All files share one folder under the temporary directory, and a file of the same name is
  // truncated.
  const auto dir = std::filesystem::temp_directory_path() / "quorvane-core-tests";
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

}  // namespace quorvane::testing
