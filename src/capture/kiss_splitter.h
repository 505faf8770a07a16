#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace quorvane {

inline constexpr std::uint8_t kFend = 0xC0;
inline constexpr std::uint8_t kFesc = 0xDB;
inline constexpr std::uint8_t kTfend = 0xDC;
inline constexpr std::uint8_t kTfesc = 0xDD;

// Cuts a byte stream into the pieces that end at each C0. Bytes after the last C0 are never
// handed on, so a last frame without its closing C0 is lost; empty pieces are skipped.
// Input may arrive in blocks of any size: a piece may span several calls of Feed.
class KissSplitter {
 public:
  using PieceHandler = std::function<void(std::span<const std::uint8_t> piece)>;

  explicit KissSplitter(PieceHandler onPiece);
  void Feed(std::span<const std::uint8_t> bytes);
  // Drops the unfinished piece, as the end of a file does.
  void Reset();
  std::size_t PendingBytes() const { return pending_.size(); }

 private:
  PieceHandler onPiece_;
  std::vector<std::uint8_t> pending_;
};

// Undoes the KISS escapes in one pass from left to right: DB DC gives C0, DB DD gives DB,
// a DB before any other byte (or at the end) stays as it is.
void UnescapeKiss(std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& out);

}  // namespace quorvane
