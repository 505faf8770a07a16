#include "capture/kiss_splitter.h"

#include <algorithm>
#include <cstring>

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
  out.resize(piece.size());
  std::uint8_t* target = out.data();
  const std::uint8_t* cursor = piece.data();
  const std::uint8_t* const end = cursor + piece.size();
  // Runs without an escape are copied whole; escapes are rare in telemetry.
  while (cursor != end) {
    const auto* fesc = static_cast<const std::uint8_t*>(
        std::memchr(cursor, kFesc, static_cast<std::size_t>(end - cursor)));
    const std::uint8_t* runEnd = fesc ? fesc : end;
    target = std::copy(cursor, runEnd, target);
    if (!fesc) break;
    const bool escape = fesc + 1 != end && (fesc[1] == kTfend || fesc[1] == kTfesc);
    if (escape) {
      *target++ = fesc[1] == kTfend ? kFend : kFesc;
      cursor = fesc + 2;
    } else {
      *target++ = kFesc;
      cursor = fesc + 1;
    }
  }
  out.resize(static_cast<std::size_t>(target - out.data()));
}

}  // namespace quorvane
