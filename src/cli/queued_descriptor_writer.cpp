/*
 * Writes to a descriptor on a thread of its own, so Append never blocks on a slow reader. Append
 * adds to a byte-capped queue under a mutex, and WriteLoop takes the whole queue at a time and
 * writes it. Finish waits until a deadline for the queue to drain. Whatever is refused, lost to a
 * write error or left at the deadline is counted in bytes and lines in the Outcome.
 */
#include "cli/queued_descriptor_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>

namespace quorvane::cli {
namespace {

// Lines are counted by their '\n' for the drop report.
long long LineEnds(std::string_view bytes) { return std::count(bytes.begin(), bytes.end(), '\n'); }

}  // namespace

// Kept alive by the writing thread as well, so a thread left blocked in a write at the end of
// a run never touches freed memory.
struct QueuedDescriptorWriter::Shared {
  int fd = -1;
  bool closeWhenDone = false;
  // The cap covers the queued bytes only; the batch being written is not counted against it.
  std::size_t queueBytes = 0;
  std::mutex mutex;
  std::condition_variable changed;
  std::string queued;
  std::size_t writing = 0;  // bytes taken by the thread and not yet written
  long long writingLines = 0;
  bool finishing = false;
  int error = 0;
  Outcome dropped;

  void WriteLoop() {
    std::string taken;
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [this] { return !queued.empty() || finishing; });
      if (queued.empty()) break;
      // The swap hands the whole queue to the thread at once, so Append can keep filling `queued`
      // while the write runs.
      taken.swap(queued);
      // After the swap, `queued` holds the previous batch, so it is cleared.
      queued.clear();
      writing = taken.size();
      writingLines = LineEnds(taken);
      lock.unlock();
      const int failure = WriteAll(taken);
      lock.lock();
      writing = 0;
      if (failure != 0) {
        error = failure;
        // A write failure drops the batch and everything still queued. With `error` set, later
        // Appends are dropped as well.
        dropped.droppedBytes += taken.size() + queued.size();
        dropped.droppedLines += LineEnds(taken) + LineEnds(queued);
        queued.clear();
        changed.notify_all();
        break;
      }
      changed.notify_all();
    }
    lock.unlock();
    // The descriptor is closed only when the writer owns it, and only after the last write has
    // returned.
    if (closeWhenDone) ::close(fd);
  }

  // 0, or the reason the descriptor took no more.
  int WriteAll(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      // A write of zero bytes counts as EIO, so the loop cannot spin.
      if (written <= 0) return written < 0 ? errno : EIO;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
  }
};

QueuedDescriptorWriter::QueuedDescriptorWriter(int fd, bool closeWhenDone, std::size_t queueBytes)
    : shared_(std::make_shared<Shared>()) {
  shared_->fd = fd;
  shared_->closeWhenDone = closeWhenDone;
  shared_->queueBytes = queueBytes;
  // The thread holds its own reference to Shared.
  thread_ = std::thread([shared = shared_] { shared->WriteLoop(); });
}

QueuedDescriptorWriter::~QueuedDescriptorWriter() {
  // A deadline of now waits no time: the thread is joined if the queue is already drained, and
  // otherwise anything pending is counted as dropped.
  if (!finished_) Finish(std::chrono::steady_clock::now());
}

void QueuedDescriptorWriter::Append(std::string_view piece) {
  if (piece.empty()) return;
  Shared& shared = *shared_;
  const std::lock_guard lock(shared.mutex);
  // A piece that would exceed the cap is dropped whole, never split. For example, with a 1000-byte
  // cap, 900 bytes queued and a 200-byte piece, all 200 bytes are dropped.
  if (shared.error != 0 || shared.finishing ||
      shared.queued.size() + piece.size() > shared.queueBytes) {
    shared.dropped.droppedBytes += piece.size();
    shared.dropped.droppedLines += LineEnds(piece);
    return;
  }
  shared.queued.append(piece);
  shared.changed.notify_all();
}

QueuedDescriptorWriter::Outcome QueuedDescriptorWriter::Finish(
    std::chrono::steady_clock::time_point deadline) {
  finished_ = true;
  Shared& shared = *shared_;
  std::unique_lock lock(shared.mutex);
  shared.finishing = true;
  shared.changed.notify_all();
  // WriteLoop notifies `changed` after each batch and on failure, which re-tests this predicate.
  const bool drained = shared.changed.wait_until(lock, deadline, [&shared] {
    return shared.error != 0 || (shared.queued.empty() && shared.writing == 0);
  });
  Outcome outcome = shared.dropped;
  outcome.error = shared.error;
  if (!drained) {
    // The reader never took these; the thread is left to its write and ends with the process.
    outcome.droppedBytes += shared.queued.size() + shared.writing;
    outcome.droppedLines += LineEnds(shared.queued) + shared.writingLines;
    shared.queued.clear();
    lock.unlock();
    thread_.detach();
    return outcome;
  }
  lock.unlock();
  thread_.join();
  return outcome;
}

}  // namespace quorvane::cli
