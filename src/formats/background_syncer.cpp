/*
 * Runs fdatasync on a worker thread each time Request raises the pending flag under the mutex.
 * Finish raises the stop flag, joins the thread and returns the first recorded error.
 */
#include "formats/background_syncer.h"

#include <unistd.h>

#include <cerrno>

namespace quorvane {

// thread_ is declared last, so the descriptor, mutex and flags exist before Run starts.
BackgroundSyncer::BackgroundSyncer(int descriptor)
    : descriptor_(descriptor), thread_([this] { Run(); }) {}

BackgroundSyncer::~BackgroundSyncer() { Finish(); }

void BackgroundSyncer::Request() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  requested_.notify_one();
}

int BackgroundSyncer::Finish() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  requested_.notify_one();
  if (thread_.joinable()) thread_.join();
  return firstError_;
}

void BackgroundSyncer::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    requested_.wait(lock, [this] { return pending_ || stopping_; });
    // A stop ends the thread: the writer syncs the whole file itself next.
    if (stopping_) return;
    pending_ = false;
    // The lock is released during the sync, so Request never waits for the disk.
    lock.unlock();
    const int error = ::fdatasync(descriptor_) == 0 ? 0 : errno;
    lock.lock();
    if (firstError_ == 0) firstError_ = error;
  }
}

}  // namespace quorvane
