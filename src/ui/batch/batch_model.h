#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "capture/batch_session.h"
#include "capture/frame_intake.h"
#include "formats/screen_values.h"
#include "telemetry/shared_state.h"
#include "ui/batch/frame_dump_appender.h"

namespace quorvane::ui {

// At most one update of the views per this interval while frames arrive.
inline constexpr std::chrono::milliseconds kViewUpdateInterval{40};

// The batch being loaded or received, in one place: the shared state, the batch's captures, the
// capture the outputs are named after, the selected channel and the texts of the value boxes.
// File loads and the live link both fill it through Hooks(); the views listen to its
// announcements instead of being told by each source. Records and dump lines that arrive in a
// burst are announced together, once per update interval.
class BatchModel : public QObject {
  Q_OBJECT

 public:
  explicit BatchModel(QObject* parent = nullptr);

  SharedState& state() { return state_; }
  const SharedState& state() const { return state_; }
  // Loads the captures in order; its capture list is the batch's.
  BatchSession& session() { return session_; }
  const std::vector<std::string>& Captures() const { return session_.Captures(); }
  // The capture being or last read of the batch on screen, or the live recording; the exports
  // and the screenshot are named after it. Empty while the batch holds nothing read from a file:
  // before the first, after a new batch is started and when its first capture could not be
  // opened.
  const std::string& InputPath() const { return inputPath_; }
  // The captures a written file must never replace: the current one and the batch's.
  std::vector<std::string> CapturesInUse() const;
  int SelectedChannel() const { return selectedChannel_; }
  const ScreenValues& screenValues() const { return screenValues_; }

  // Empties both tables through their counters, keeping the capture list to load again, forgets
  // the capture the outputs were named after and announces the new batch: every view shows an
  // empty batch until records arrive.
  void StartNewBatch();
  // Names the batch's captures; the tables are emptied again (nothing is in them yet).
  void SetCaptures(std::vector<std::string> captures);
  // The live recording is the batch's one capture and the current one.
  void TakeRecording(const std::string& path);

  // The hooks that a source loads through: dump lines go to the dump in blocks, records are
  // announced at the next update.
  LoaderHooks Hooks();
  // Announces the waiting dump lines and waiting records now.
  void Publish();
  // Announces the waiting dump lines without announcing records: a file load hands over to the
  // views itself once the file is done.
  void FlushDump();

  // A file of the batch is opened, then done with; the views show the batch from its start. A
  // capture that could not be read at all leaves the outputs named after the one before it.
  void CaptureOpened(const QString& path);
  void CaptureLoaded(const QString& path, const LoadOutcome& outcome);
  // The views show the batch from its start: the dump from its top, channel 5 at the record
  // selector's position.
  void ShowFromStart();
  // The source has ended (a file batch is done, reception stopped).
  void Stop();

  void SelectChannel(int channel);
  // The value boxes' texts for the records at one position.
  void ShowRecords(int position, char decimalMark);

 signals:
  void batchReset();
  void capturesChanged();
  void dumpAppended(const QString& lines);
  void recordsAppended();
  void captureOpened(const QString& path);
  void shownFromStart();
  void captureLoaded(const QString& path, const LoadOutcome& outcome);
  void batchStopped();
  void channelSelected(int channel);

 private:
  void PublishSoon();

  SharedState state_;
  BatchSession session_;
  std::string inputPath_;
  // The input path before the capture being loaded was opened.
  std::string inputPathBefore_;
  int selectedChannel_ = 0;
  ScreenValues screenValues_;
  FrameDumpAppender dump_;
  QTimer updateTimer_;
  bool recordsWaiting_ = false;
};

}  // namespace quorvane::ui
