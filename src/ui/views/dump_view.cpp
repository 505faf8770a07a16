#include "ui/views/dump_view.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace quorvane::ui {

void ShowDumpFromStart(QPlainTextEdit& dump) {
  dump.moveCursor(QTextCursor::Start);
  dump.verticalScrollBar()->setValue(dump.verticalScrollBar()->minimum());
  dump.horizontalScrollBar()->setValue(dump.horizontalScrollBar()->minimum());
}

}  // namespace quorvane::ui
