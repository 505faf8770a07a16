#pragma once

#include <QObject>

class QPlainTextEdit;

namespace quorvane::ui {

class BatchModel;

// The debug tab's frame dump: appends the lines the batch announces and goes back to its start
// when the batch is shown from the start.
class DumpView : public QObject {
  Q_OBJECT

 public:
  DumpView(BatchModel& batch, QPlainTextEdit& box, QObject* parent);

 private:
  QPlainTextEdit& box_;
};

// Shows the frame dump from its first line and first column, with the text cursor there, so
// a fresh load reads from the top and every line from its length column on.
void ShowDumpFromStart(QPlainTextEdit& dump);

}  // namespace quorvane::ui
