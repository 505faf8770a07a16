#pragma once

#include <csignal>

#include "formats/temporary_file_registry.h"

namespace quorvane::cli {

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGPIPE end the run cleanly: the temporary files
// in the registry are removed, a line naming the signal goes to standard error (for SIGPIPE only
// when a file was removed) and the process exits with status 128 + the signal's number, as a
// shell reports a process killed by it.
// Only one may live at a time: a signal handler takes no arguments, so the registry is reached
// through one process-wide pointer that this object sets and clears.
class InterruptCleanup {
 public:
  explicit InterruptCleanup(TemporaryFileRegistry& registry);
  ~InterruptCleanup();
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  struct sigaction previous_[std::size(kSignals)];
};

}  // namespace quorvane::cli
