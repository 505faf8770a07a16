/*
 * Writes frames to a scratch file as records and reads one run of them back: Next reads a head,
 * checks the length and hands out a span into the window, and Hold compacts unread bytes to the
 * window's front and refills it from the run.
 */
#include "capture/frame_record_file.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

#include "capture/input_format.h"

namespace quorvane {
namespace {

constexpr std::size_t kRecordHeadBytes = 12;
constexpr std::size_t kReadAhead = 64 * 1024;
// No frame read from a line is longer than half the longest line.
constexpr std::size_t kMaxRecordBytes = kRecordHeadBytes + kMaxFrameLineBytes / 2;

}  // namespace

bool AppendFrameRecord(std::FILE* file, const TimedFrame& frame) {
  std::uint8_t head[kRecordHeadBytes];
  const std::int64_t seconds = frame.rxTime.time_since_epoch().count();
  const auto length = static_cast<std::uint32_t>(frame.bytes.size());
  std::memcpy(head, &seconds, 8);
  std::memcpy(head + 8, &length, 4);
  return std::fwrite(head, 1, sizeof head, file) == sizeof head &&
         std::fwrite(frame.bytes.data(), 1, frame.bytes.size(), file) == frame.bytes.size();
}

// end_ is never below next_, so end_ - next_ in Hold cannot wrap.
FrameRecordCursor::FrameRecordCursor(std::FILE* file, const TimeRun& run)
    : file_(file),
      next_(run.begin),
      end_(std::max(run.begin, run.end)),
      framesLeft_(run.frames),
      window_(std::make_unique_for_overwrite<std::uint8_t[]>(kMaxRecordBytes + kReadAhead)),
      capacity_(kMaxRecordBytes + kReadAhead) {}

bool FrameRecordCursor::Next(TimedFrame& frame, std::string& failure) {
  if (framesLeft_ == 0) return false;
  // Set first so each early false carries it, and cleared on success; the end of the run leaves it
  // untouched.
  failure = "the loader's scratch file could not be read";
  if (!Hold(kRecordHeadBytes)) return false;
  std::int64_t seconds = 0;
  std::uint32_t length = 0;
  std::memcpy(&seconds, window_.get() + head_, 8);
  std::memcpy(&length, window_.get() + head_ + 8, 4);
  // A length longer than any frame from a line is refused before Hold.
  if (length > kMaxRecordBytes - kRecordHeadBytes || !Hold(kRecordHeadBytes + length)) {
    return false;
  }
  frame.rxTime = std::chrono::sys_seconds(std::chrono::seconds(seconds));
  frame.bytes = std::span<const std::uint8_t>(window_.get() + head_ + kRecordHeadBytes, length);
  head_ += kRecordHeadBytes + length;
  --framesLeft_;
  failure.clear();
  return true;
}

bool FrameRecordCursor::Hold(std::size_t count) {
  if (tail_ - head_ >= count) return true;
  std::memmove(window_.get(), window_.get() + head_, tail_ - head_);
  tail_ -= head_;
  head_ = 0;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(capacity_ - tail_, end_ - next_));
  if (want < count - tail_) return false;
  // Seeks each time, so other reads of the same FILE do not matter.
  if (fseeko(file_, static_cast<off_t>(next_), SEEK_SET) != 0 ||
      std::fread(window_.get() + tail_, 1, want, file_) != want) {
    return false;
  }
  next_ += want;
  tail_ += want;
  return true;
}

}  // namespace quorvane
