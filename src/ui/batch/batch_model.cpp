/*
 * Gathers a batch's state and announces its changes to the views. Sources feed it through Hooks():
 * each frame or record starts the single-shot update timer if it is idle. Publish then flushes the
 * dump and emits recordsAppended only when records arrived since the last announcement.
 */
#include "ui/batch/batch_model.h"

#include <QFile>

namespace quorvane::ui {

BatchModel::BatchModel(QObject* parent)
    : QObject(parent),
      session_(state_, Hooks()),
      dump_([this](const QString& lines) { emit dumpAppended(lines); }) {
  updateTimer_.setSingleShot(true);
  updateTimer_.setInterval(kViewUpdateInterval);
  connect(&updateTimer_, &QTimer::timeout, this, &BatchModel::Publish);
}

std::vector<std::string> BatchModel::CapturesInUse() const {
  std::vector<std::string> captures{inputPath_};
  // The current capture comes first, then the batch's list, for example {current, a, b}, and the
  // current one may be empty.
  captures.insert(captures.end(), Captures().begin(), Captures().end());
  return captures;
}

void BatchModel::StartNewBatch() {
  // Pending updates are dropped and waiting lines flushed first, so nothing of the old batch is
  // announced after batchReset.
  updateTimer_.stop();
  recordsWaiting_ = false;
  dump_.Flush();
  // The tables are emptied through their counters; their slots keep what they held.
  session_.Start(session_.Captures());
  inputPath_.clear();
  inputPathBefore_.clear();
  screenValues_ = ScreenValues();
  emit batchReset();
}

void BatchModel::SetCaptures(std::vector<std::string> captures) {
  session_.Start(std::move(captures));
  emit capturesChanged();
}

void BatchModel::TakeRecording(const std::string& path) {
  inputPath_ = path;
  SetCaptures({path});
}

LoaderHooks BatchModel::Hooks() {
  LoaderHooks hooks;
  hooks.onDumpFrame = [this](std::span<const std::uint8_t> frameBytes, std::size_t frameLength) {
    dump_.AddFrame(frameBytes, frameLength);
    PublishSoon();
  };
  hooks.onRecord = [this](FrameKind, int, const TelemetryRecord&) {
    recordsWaiting_ = true;
    PublishSoon();
  };
  return hooks;
}

void BatchModel::PublishSoon() {
  // A running timer is left alone, so a burst publishes once per interval instead of pushing the
  // update back.
  if (!updateTimer_.isActive()) updateTimer_.start();
}

void BatchModel::Publish() {
  updateTimer_.stop();
  dump_.Flush();
  // Dump lines are flushed even when no record is waiting.
  if (!recordsWaiting_) return;
  recordsWaiting_ = false;
  emit recordsAppended();
}

void BatchModel::FlushDump() {
  updateTimer_.stop();
  recordsWaiting_ = false;
  dump_.Flush();
}

void BatchModel::CaptureOpened(const QString& path) {
  inputPathBefore_ = inputPath_;
  inputPath_ = QFile::encodeName(path).toStdString();
  emit captureOpened(path);
}

void BatchModel::CaptureLoaded(const QString& path, const LoadOutcome& outcome) {
  // An export named after a file that gave nothing would pass off another capture's records,
  // or an empty table, as that file's.
  if (NothingRead(outcome)) inputPath_ = inputPathBefore_;
  FlushDump();
  ShowFromStart();
  emit captureLoaded(path, outcome);
}

void BatchModel::ShowFromStart() { emit shownFromStart(); }

void BatchModel::Stop() {
  Publish();
  emit batchStopped();
}

void BatchModel::SelectChannel(int channel) {
  selectedChannel_ = channel;
  emit channelSelected(channel);
}

void BatchModel::ShowRecords(int position, char decimalMark) {
  screenValues_.ShowRecords(ShownRecord(state_, FrameKind::Short, position),
                            ShownRecord(state_, FrameKind::Long, position), decimalMark);
}

}  // namespace quorvane::ui
