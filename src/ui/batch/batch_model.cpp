#include "ui/batch/batch_model.h"

namespace quorvane::ui {

BatchModel::BatchModel(SharedState& state, QPlainTextEdit& dumpBox, QObject* parent)
    : QObject(parent), state_(state), dump_(dumpBox) {
  updateTimer_.setSingleShot(true);
  updateTimer_.setInterval(kViewUpdateInterval);
  connect(&updateTimer_, &QTimer::timeout, this, &BatchModel::Publish);
}

void BatchModel::StartNewBatch() {
  updateTimer_.stop();
  recordsWaiting_ = false;
  dump_.Flush();
  StartBatch(state_);
  emit batchReset();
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
  if (!updateTimer_.isActive()) updateTimer_.start();
}

void BatchModel::Publish() {
  updateTimer_.stop();
  dump_.Flush();
  if (!recordsWaiting_) return;
  recordsWaiting_ = false;
  emit recordsAppended();
}

void BatchModel::FlushDump() {
  updateTimer_.stop();
  recordsWaiting_ = false;
  dump_.Flush();
}

void BatchModel::Stop() {
  Publish();
  emit batchStopped();
}

}  // namespace quorvane::ui
