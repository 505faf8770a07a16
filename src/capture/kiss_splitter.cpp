#include "capture/kiss_splitter.h"

#include <algorithm>

namespace quorvane {

KissSplitter::KissSplitter(PieceHandler onPiece) : onPiece_(std::move(onPiece)) {}

void KissSplitter::Feed(std::span<const std::uint8_t> bytes) {
  auto cursor = bytes.begin();
  while (cursor != bytes.end()) {
    const auto fend = std::find(cursor, bytes.end(), kFend);
    if (fend == bytes.end()) {
      pending_.insert(pending_.end(), cursor, fend);
      return;
    }
    if (pending_.empty()) {
      // The whole piece lies in this block: hand it on without copying.
      if (fend != cursor) onPiece_(std::span<const std::uint8_t>(cursor, fend));
    } else {
      pending_.insert(pending_.end(), cursor, fend);
      onPiece_(pending_);
      pending_.clear();
    }
    cursor = fend + 1;
  }
}

void KissSplitter::Reset() { pending_.clear(); }

void UnescapeKiss(std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(piece.size());
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const std::uint8_t byte = piece[i];
    if (byte == kFesc && i + 1 < piece.size()) {
      const std::uint8_t next = piece[i + 1];
      if (next == kTfend || next == kTfesc) {
        out.push_back(next == kTfend ? kFend : kFesc);
        ++i;
        continue;
      }
    }
    out.push_back(byte);
  }
}

}  // namespace quorvane
