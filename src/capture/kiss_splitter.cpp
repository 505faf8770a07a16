#include "capture/kiss_splitter.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

KissSplitter::KissSplitter(PieceHandler onPiece, OversizeHandler onOversize,
                           std::size_t maxPieceBytes)
    : onPiece_(std::move(onPiece)),
      onOversize_(std::move(onOversize)),
      maxPieceBytes_(maxPieceBytes) {}

void KissSplitter::Feed(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* cursor = bytes.data();
  const std::uint8_t* const end = cursor + bytes.size();
  while (cursor != end) {
    // memchr is the C library's vectorised search, fast in every build type: a hostile capture
    // may hold gigabytes without a C0.
    const auto* fend = static_cast<const std::uint8_t*>(
        std::memchr(cursor, kFend, static_cast<std::size_t>(end - cursor)));
    if (fend == nullptr) {
      Append(cursor, end);
      return;
    }
    EndPiece(cursor, fend);
    cursor = fend + 1;
  }
}

void KissSplitter::Append(const std::uint8_t* first, const std::uint8_t* last) {
  const std::size_t count = static_cast<std::size_t>(last - first);
  if (oversizedLength_ == 0 && pending_.size() + count <= maxPieceBytes_) {
    pending_.insert(pending_.end(), first, last);
    return;
  }
  // From here on only the length of the piece is kept.
  if (oversizedLength_ == 0) {
    oversizedLength_ = pending_.size();
    pending_.clear();
    pending_.shrink_to_fit();
  }
  oversizedLength_ += count;
}

void KissSplitter::EndPiece(const std::uint8_t* first, const std::uint8_t* last) {
  const std::size_t count = static_cast<std::size_t>(last - first);
  if (pending_.empty() && oversizedLength_ == 0 && count <= maxPieceBytes_) {
    // The whole piece lies in this block: hand it on without copying.
    if (count != 0) onPiece_(std::span<const std::uint8_t>(first, last));
    return;
  }
  Append(first, last);
  if (oversizedLength_ != 0) {
    const std::size_t length = oversizedLength_;
    oversizedLength_ = 0;
    if (onOversize_) onOversize_(length);
    return;
  }
  onPiece_(pending_);
  pending_.clear();
}

void KissSplitter::Reset() {
  pending_.clear();
  oversizedLength_ = 0;
}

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
