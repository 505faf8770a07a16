/*
 * Holds up to kRunsHeld runs in held_; the next Append first moves them all to the end of a
 * scratch file opened on the first spill. The file thus keeps the oldest runs in order and held_
 * the newest, and Read walks both by one index.
 */
#include "capture/run_table.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvane {
namespace {

constexpr std::size_t kRunsHeld = 8192;

// errno is zeroed before each checked call, so a failure that sets none, such as a short fwrite,
// reports EIO's text.
std::string SystemReason() { return std::strerror(errno ? errno : EIO); }

}  // namespace

bool RunTable::Append(const TimeRun& run, std::string& failure) {
  if (held_.size() == kRunsHeld && !Spill(failure)) return false;
  held_.push_back(run);
  ++count_;
  frames_ += run.frames;
  return true;
}

bool RunTable::Spill(std::string& failure) {
  if (!spilled_) {
    spilled_ = OpenScratchFile(failure);
    if (!spilled_) return false;
  }
  errno = 0;
  // Seeking to the end first is needed because Read moves the file position.
  if (fseeko(spilled_.get(), 0, SEEK_END) != 0 ||
      std::fwrite(held_.data(), sizeof(TimeRun), held_.size(), spilled_.get()) != held_.size()) {
    failure = SystemReason();
    return false;
  }
  spilledCount_ += held_.size();
  held_.clear();
  return true;
}

void RunTable::Clear() {
  held_.clear();
  // A file that cannot be truncated is dropped, so the next spill opens a new one.
  if (spilled_ && ::ftruncate(fileno(spilled_.get()), 0) != 0) spilled_.reset();
  spilledCount_ = 0;
  count_ = 0;
  frames_ = 0;
  Rewind();
}

void RunTable::Rewind() {
  readIndex_ = 0;
  readBuffer_.clear();
  readBufferAt_ = 0;
}

bool RunTable::Read(TimeRun& run, std::string& failure) {
  if (readIndex_ >= count_) return false;
  if (readIndex_ >= spilledCount_) {
    run = held_[readIndex_++ - spilledCount_];
    return true;
  }
  if (readBufferAt_ == readBuffer_.size()) {
    // For 20000 runs, the spills leave 16384 in the file and 3616 held; reads take the file in two
    // blocks of 8192, then held_.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kRunsHeld, spilledCount_ - readIndex_));
    readBuffer_.resize(count);
    readBufferAt_ = 0;
    errno = 0;
    if (fseeko(spilled_.get(), static_cast<off_t>(readIndex_ * sizeof(TimeRun)), SEEK_SET) != 0 ||
        std::fread(readBuffer_.data(), sizeof(TimeRun), count, spilled_.get()) != count) {
      failure = SystemReason();
      return false;
    }
  }
  run = readBuffer_[readBufferAt_++];
  ++readIndex_;
  return true;
}

}  // namespace quorvane
