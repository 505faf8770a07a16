#pragma once

#include <signal.h>

namespace quorvane::cli {

// SIGINT and SIGTERM turned into a readable descriptor for as long as this object lives, so a
// poll loop sees a stop request beside its sockets and ends in order. Without a signal
// handler there is no state shared with one. Meant for the thread that runs the loop in a
// single-threaded program.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable once a stop signal arrived; -1 when it could not be set up.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool masked_ = false;
  sigset_t previousMask_{};
};

}  // namespace quorvane::cli
