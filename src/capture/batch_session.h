#pragma once

#include <memory>
#include <string>
#include <vector>

#include "capture/capture_loader.h"

namespace quorvane {

// Whether a capture's load gave nothing of its file: it could not be opened or its first read
// failed. Such a capture is no part of what the batch shows.
inline bool NothingRead(const LoadOutcome& outcome) {
  return outcome.status == LoadStatus::Unreadable && outcome.bytesRead == 0;
}

// One batch of captures, loaded as both front ends load it: the tables start empty once, the
// captures load in the order given, and the first capture that does not load completely (an
// unreadable file, a full table, a cancel) ends the batch; what was loaded before it stays.
// A caller drives the loads block by block, so the window paints between blocks and the decoder
// draws its progress line:
//
//   session.Start(paths);
//   while (session.NextCapture()) {
//     while (session.Step()) { ...progress of session.CurrentLoad()... }
//     const LoadOutcome outcome = session.FinishCapture();
//   }
class BatchSession {
 public:
  BatchSession(SharedState& state, LoaderHooks hooks, InputFormat format = InputFormat::Auto);

  // Empties both tables through their counters and takes the captures of a new batch.
  void Start(std::vector<std::string> captures);
  // The captures of the batch, in load order.
  const std::vector<std::string>& Captures() const { return captures_; }

  // Opens the next capture; false when the batch is over: every capture was loaded, or one
  // ended it.
  bool NextCapture();
  // The capture being loaded, valid between NextCapture and FinishCapture.
  const std::string& CurrentPath() const { return captures_.at(next_ - 1); }
  CaptureFileLoad& CurrentLoad() { return *load_; }
  // Reads the next block of the current capture; false once it is read.
  bool Step() { return load_ && load_->Step(); }
  // Ends the current capture's load; a capture that did not load completely ends the batch.
  LoadOutcome FinishCapture();

  // Whether every capture so far loaded completely.
  bool AllLoaded() const { return allLoaded_; }

 private:
  SharedState& state_;
  LoaderHooks hooks_;
  InputFormat format_;
  std::vector<std::string> captures_;
  std::size_t next_ = 0;
  bool allLoaded_ = true;
  std::unique_ptr<CaptureFileLoad> load_;
};

}  // namespace quorvane
