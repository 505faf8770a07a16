#include "ui/views/load_status_line.h"

#include "capture/kiss_splitter.h"

namespace quorvane::ui {

QString LoadStatusLine(const QString& path, const LoadOutcome& outcome) {
  QString line = path;
  // A frame list may leave repeated frames and unreadable lines out; a file may give no frame.
  const std::string notes = DescribeLoadNotes(outcome);
  if (!notes.empty()) line += QStringLiteral(": ") + QString::fromStdString(notes);
  const long long oversized = outcome.counters.oversizedChunks;
  if (oversized > 0) {
    line += QStringLiteral(" - %1 %2 longer than %3 KiB skipped")
                .arg(oversized)
                .arg(oversized == 1 ? QStringLiteral("chunk") : QStringLiteral("chunks"))
                .arg(kMaxPieceBytes / 1024);
  }
  if (outcome.status == LoadStatus::Cancelled) line += QStringLiteral(" - loading cancelled");
  return line;
}

}  // namespace quorvane::ui
