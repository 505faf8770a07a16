#include "ui/batch/frame_dump_appender.h"

#include <utility>

#include "capture/frame_intake.h"

namespace quorvane::ui {
namespace {

// Small enough for the buffers to stay in the processor's cache, large enough that the box's
// work per append is spread over a few hundred lines.
constexpr std::size_t kPieceBytes = 32 * 1024;

}  // namespace

FrameDumpAppender::FrameDumpAppender(Sink sink, std::size_t lineLimit)
    : sink_(std::move(sink)), lineLimit_(lineLimit) {}

bool FrameDumpAppender::StartLine() {
  if (limitReached_) return false;
  if (piece_.size() >= kPieceBytes) AppendPiece();
  if (pieceLines_ > 0) piece_ += '\n';
  ++pieceLines_;
  if (linesShown_ + pieceLines_ > lineLimit_) {
    piece_ += FrameDumpLimitNote(lineLimit_).toStdString();
    limitReached_ = true;
    return false;
  }
  return true;
}

void FrameDumpAppender::AddFrame(std::span<const std::uint8_t> frameBytes,
                                 std::size_t frameLength) {
  if (StartLine()) AppendDumpLine(piece_, frameBytes, frameLength);
}

void FrameDumpAppender::Flush() { AppendPiece(); }

void FrameDumpAppender::AppendPiece() {
  if (pieceLines_ == 0) return;
  // Emptied without giving up its capacity; the receiver copies what it is given.
  pieceText_.resize(0);
  pieceText_.append(QLatin1String(piece_.data(), static_cast<qsizetype>(piece_.size())));
  sink_(pieceText_);
  linesShown_ += pieceLines_;
  pieceLines_ = 0;
  piece_.clear();
}

QString FrameDumpLimitNote(std::size_t lineLimit) {
  return QStringLiteral("(the frame dump stops after %1 lines; later frames are not shown)")
      .arg(lineLimit);
}

}  // namespace quorvane::ui
