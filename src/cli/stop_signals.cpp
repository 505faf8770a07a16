#include "cli/stop_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace quorvane::cli {

StopSignals::StopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  // Blocked signals stay pending and are read from the descriptor instead of ending the program.
  if (::pthread_sigmask(SIG_BLOCK, &stops, &previousMask_) != 0) return;
  masked_ = true;
  fd_ = ::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
}

StopSignals::~StopSignals() {
  if (fd_ >= 0) {
    // Signals taken here are consumed, so restoring the mask does not end the program after
    // it has already ended in order.
    signalfd_siginfo info;
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    ::close(fd_);
  }
  if (masked_) ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace quorvane::cli
