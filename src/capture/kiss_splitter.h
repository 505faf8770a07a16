#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace quorvane {

inline constexpr std::uint8_t kFend = 0xC0;
inline constexpr std::uint8_t kFesc = 0xDB;
inline constexpr std::uint8_t kTfend = 0xDC;
inline constexpr std::uint8_t kTfesc = 0xDD;

// The longest piece (escaped bytes between two C0) that is held. Telemetry frames are a few
// hundred bytes; anything far longer is noise or a hostile file, and holding it would let a
// capture without C0 take all memory.
inline constexpr std::size_t kMaxPieceBytes = 64 * 1024;

// Cuts a byte stream into the pieces that end at each C0. Bytes after the last C0 are never
// handed on, so a last frame without its closing C0 is lost; empty pieces are skipped.
// Input may arrive in blocks of any size: a piece may span several calls of Feed.
// A piece that grows past the limit is dropped as it streams and only its length is reported
// when its C0 arrives.
class KissSplitter {
 public:
  using PieceHandler = std::function<void(std::span<const std::uint8_t> piece)>;
  using OversizeHandler = std::function<void(std::size_t length)>;

  explicit KissSplitter(PieceHandler onPiece, OversizeHandler onOversize = {},
                        std::size_t maxPieceBytes = kMaxPieceBytes);
  void Feed(std::span<const std::uint8_t> bytes);
  // Drops the unfinished piece, as the end of a file does.
  void Reset();
  std::size_t PendingBytes() const { return pending_.size(); }

 private:
  void Append(const std::uint8_t* first, const std::uint8_t* last);
  void EndPiece(const std::uint8_t* first, const std::uint8_t* last);

  PieceHandler onPiece_;
  OversizeHandler onOversize_;
  std::size_t maxPieceBytes_;
  std::vector<std::uint8_t> pending_;
  // Length of the piece being dropped; 0 while the piece is still held.
  std::size_t oversizedLength_ = 0;
};

// Undoes the KISS escapes in one pass from left to right: DB DC gives C0, DB DD gives DB,
// a DB before any other byte (or at the end) stays as it is.
void UnescapeKiss(std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& out);

}  // namespace quorvane
