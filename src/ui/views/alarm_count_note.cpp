/*
 * Rewrites the status line's note from the history's unacknowledged counts whenever entries are
 * appended, acknowledged or cleared. The counts are fetched anew on each signal rather than kept
 * here.
 */
#include "ui/views/alarm_count_note.h"

#include "ui/batch/limit_history.h"
#include "ui/views/status_line.h"

namespace quorvane::ui {

QString AlarmCountText(const AlarmCounts& counts) {
  // With no red or yellow alarm left, the note becomes an empty string.
  if (counts.red == 0 && counts.yellow == 0) return {};
  return QStringLiteral("%1 red and %2 yellow alarms unacknowledged")
      .arg(counts.red)
      .arg(counts.yellow);
}

AlarmCountNote::AlarmCountNote(const LimitHistory& history, StatusLine& status, QObject* parent)
    : QObject(parent), history_(history), status_(status) {
  connect(&history_, &LimitHistory::entriesAppended, this, &AlarmCountNote::Update);
  connect(&history_, &LimitHistory::entriesAcknowledged, this, &AlarmCountNote::Update);
  connect(&history_, &LimitHistory::entriesCleared, this, &AlarmCountNote::Update);
}

void AlarmCountNote::Update() { status_.SetNote(AlarmCountText(history_.Unacknowledged())); }

}  // namespace quorvane::ui
