#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

#include "capture/frame_intake.h"
#include "ui/batch/frame_dump_appender.h"
#include "telemetry/shared_state.h"

class QPlainTextEdit;

namespace quorvane::ui {

// At most one update of the views per this interval while frames arrive.
inline constexpr std::chrono::milliseconds kViewUpdateInterval{40};

// The batch being loaded or received, in one place: the shared state, the frame dump and what
// changed. File loads and the live link both fill it through Hooks(); the views listen to its
// announcements instead of being told by each source. Records and dump lines that arrive in a
// burst are announced together, once per update interval.
class BatchModel : public QObject {
  Q_OBJECT

 public:
  BatchModel(SharedState& state, QPlainTextEdit& dumpBox, QObject* parent = nullptr);

  SharedState& state() { return state_; }
  // Empties both tables through their counters and announces the new batch.
  void StartNewBatch();
  // The hooks that a source loads through: dump lines go to the dump in blocks, records are
  // announced at the next update.
  LoaderHooks Hooks();
  // Appends the waiting dump lines and announces waiting records now.
  void Publish();
  // Appends the waiting dump lines without announcing records: a file load hands over to the
  // views itself once the file is done.
  void FlushDump();
  // The source has ended (a load finished, reception stopped).
  void Stop();

 signals:
  void batchReset();
  void recordsAppended();
  void batchStopped();

 private:
  void PublishSoon();

  SharedState& state_;
  FrameDumpAppender dump_;
  QTimer updateTimer_;
  bool recordsWaiting_ = false;
};

}  // namespace quorvane::ui
