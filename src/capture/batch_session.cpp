/*
 * Drives one batch: Start drops any load in progress, takes the paths and empties the tables.
 * NextCapture makes a load object for each path in turn, and FinishCapture collects its outcome.
 * After the first outcome that is not ok, NextCapture refuses the remaining paths.
 */
#include "capture/batch_session.h"

#include <utility>

namespace quorvane {

BatchSession::BatchSession(SharedState& state, LoaderHooks hooks, InputFormat format)
    : state_(state), hooks_(std::move(hooks)), format_(format) {}

void BatchSession::Start(std::vector<std::string> captures) {
  load_.reset();
  captures_ = std::move(captures);
  next_ = 0;
  allLoaded_ = true;
  StartBatch(state_);
}

bool BatchSession::NextCapture() {
  load_.reset();
  // Even with paths left, a failed capture ends the batch here.
  if (!allLoaded_ || next_ >= captures_.size()) return false;
  load_ = std::make_unique<CaptureFileLoad>(state_, captures_[next_], hooks_, format_);
  ++next_;
  return true;
}

LoadOutcome BatchSession::FinishCapture() {
  // Call only after a NextCapture that returned true; the current load is dereferenced without a
  // check.
  LoadOutcome outcome = load_->Finish();
  load_.reset();
  if (!outcome.ok()) allLoaded_ = false;
  return outcome;
}

}  // namespace quorvane
