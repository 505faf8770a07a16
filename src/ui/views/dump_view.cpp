/*
 * Wires a batch's dump signals to a plain-text box. Announced lines are appended as they come, and
 * a request to show the batch from its start scrolls the box back to its first line and column.
 */
#include "ui/views/dump_view.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "ui/batch/batch_model.h"

namespace quorvane::ui {

DumpView::DumpView(BatchModel& batch, QPlainTextEdit& box, QObject* parent)
    : QObject(parent), box_(box) {
  connect(&batch, &BatchModel::dumpAppended, this,
          [this](const QString& lines) { box_.appendPlainText(lines); });
  connect(&batch, &BatchModel::shownFromStart, this, [this] { ShowDumpFromStart(box_); });
}

void ShowDumpFromStart(QPlainTextEdit& dump) {
  // The cursor moves to the start first, and then both scroll bars go to their minimum, so the
  // top-left of the text is in view with the cursor on it.
  dump.moveCursor(QTextCursor::Start);
  dump.verticalScrollBar()->setValue(dump.verticalScrollBar()->minimum());
  dump.horizontalScrollBar()->setValue(dump.horizontalScrollBar()->minimum());
}

}  // namespace quorvane::ui
