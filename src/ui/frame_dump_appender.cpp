/*
 * Buffers dump lines and appends them to a text box in blocks, stopping at a line limit.
 */
#include "frame_dump_appender.h"

#include <QPlainTextEdit>

namespace quorvane::ui {

FrameDumpAppender::FrameDumpAppender(QPlainTextEdit& box, std::size_t lineLimit)
    : box_(box), lineLimit_(lineLimit) {}

void FrameDumpAppender::Add(std::string_view line) {
  if (limitReached_) return;
  // Shown and pending lines count together, so the limit holds across flushes. With a limit of 3,
  // two shown and one pending, the next line becomes the note; later calls return early.
  if (linesShown_ + static_cast<std::size_t>(pending_.size()) >= lineLimit_) {
    pending_.append(FrameDumpLimitNote(lineLimit_));
    limitReached_ = true;
    return;
  }
  // Dump lines are hex digits, blanks and "|": Latin-1 holds them as they are.
  pending_.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
}

void FrameDumpAppender::Flush() {
  if (pending_.isEmpty()) return;
  box_.appendPlainText(pending_.join(QLatin1Char('\n')));
  // Once flushed, the note is counted among the lines shown as well.
  linesShown_ += static_cast<std::size_t>(pending_.size());
  pending_.clear();
}

QString FrameDumpLimitNote(std::size_t lineLimit) {
  return QStringLiteral("(the frame dump stops after %1 lines; later frames are not shown)")
      .arg(lineLimit);
}

}  // namespace quorvane::ui
