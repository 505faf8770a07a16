/*
 * Reads the lines of one byte range through a fixed window, in the direction chosen at
 * construction. Forwards, the unread bytes sit at the window's front and each read adds up to
 * kReadAhead bytes after them; backwards, they sit at its back and each read adds bytes before
 * them. Next returns one line per call until End. A line that outgrows kMaxFrameLineBytes is
 * dropped as it streams and is reported as Overlong once its end is found.
 */
#include "capture/range_line_reader.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>

#include "capture/frame_line.h"
#include "capture/input_format.h"

namespace quorvane {
namespace {

constexpr std::size_t kReadAhead = 64 * 1024;

// The last line end in [from, end), or null.
const char* FindLastLineEnd(const char* from, const char* end) {
  // Only a CR after the last LF can end a later line. For "a\r\nb" the LF at 2 is returned. For
  // "a\r\n", the LF is returned first; on the next call the window ends before it, so the CR at 1
  // is returned, which yields the empty line between.
  const void* lf = ::memrchr(from, '\n', static_cast<std::size_t>(end - from));
  const char* after = lf ? static_cast<const char*>(lf) + 1 : from;
  const void* cr = ::memrchr(after, '\r', static_cast<std::size_t>(end - after));
  if (cr) return static_cast<const char*>(cr);
  return lf ? static_cast<const char*>(lf) : nullptr;
}

LineRead Judged(std::string_view line, bool overlong) {
  return overlong || line.size() > kMaxFrameLineBytes ? LineRead::Overlong : LineRead::Line;
}

}  // namespace

RangeLineReader::RangeLineReader(std::FILE* file, std::uint64_t begin, std::uint64_t end,
                                 bool backward)
    : file_(file),
      begin_(begin),
      end_(std::max(begin, end)),
      backward_(backward),
      // Not cleared: pages are touched only as bytes are read into them.
      window_(std::make_unique_for_overwrite<char[]>(kMaxFrameLineBytes + kReadAhead + 1)),
      capacity_(kMaxFrameLineBytes + kReadAhead + 1),
      next_(backward ? end_ : begin) {
  // Backwards, the unread region starts empty at the window's end, so reads fill it toward the
  // front.
  if (backward_) head_ = tail_ = capacity_;
}

LineRead RangeLineReader::Next(std::string_view& line) {
  if (done_) return LineRead::End;
  return backward_ ? NextBackward(line) : NextForward(line);
}

bool RangeLineReader::ReadAt(std::uint64_t offset, char* into, std::size_t count) {
  if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fread(into, 1, count, file_) == count;
}

LineRead RangeLineReader::NextForward(std::string_view& line) {
  char* const window = window_.get();
  bool overlong = false;
  for (;;) {
    const char* found = FindLineEnd(window + head_, window + tail_);
    if (found != window + tail_) {
      const std::size_t at = static_cast<std::size_t>(found - window);
      line = std::string_view(window + head_, at - head_);
      head_ = at + 1;
      return Judged(line, overlong);
    }
    // The range is used up: the bytes left form the last line, which is empty when the range ends
    // in a line end, and done_ makes every later call return End.
    if (next_ == end_) {
      done_ = true;
      line = std::string_view(window + head_, tail_ - head_);
      return Judged(line, overlong);
    }
    // Only the start of a line past the limit is dropped; its end is still looked for.
    if (tail_ - head_ > kMaxFrameLineBytes) {
      overlong = true;
      head_ = tail_;
    }
    // Moving the kept bytes to the front leaves room for one read, since at most
    // kMaxFrameLineBytes are kept and kReadAhead more fit the capacity.
    std::memmove(window, window + head_, tail_ - head_);
    tail_ -= head_;
    head_ = 0;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadAhead, end_ - next_));
    // A short read, as at a file shorter than the range, gives Failed.
    if (!ReadAt(next_, window + tail_, count)) return LineRead::Failed;
    next_ += count;
    tail_ += count;
  }
}

LineRead RangeLineReader::NextBackward(std::string_view& line) {
  char* const window = window_.get();
  bool overlong = false;
  for (;;) {
    const char* found = FindLastLineEnd(window + head_, window + tail_);
    if (found) {
      const std::size_t at = static_cast<std::size_t>(found - window);
      line = std::string_view(window + at + 1, tail_ - at - 1);
      tail_ = at;
      return Judged(line, overlong);
    }
    if (next_ == begin_) {
      done_ = true;
      line = std::string_view(window + head_, tail_ - head_);
      return Judged(line, overlong);
    }
    // As forwards, only the held part of a too-long line is dropped. overlong is local, so it
    // marks only the line this call returns.
    if (tail_ - head_ > kMaxFrameLineBytes) {
      overlong = true;
      tail_ = head_;
    }
    const std::size_t held = tail_ - head_;
    // The kept bytes move to the window's end, so the next block, read from the file just before
    // them, lands directly in front of them.
    std::memmove(window + capacity_ - held, window + head_, held);
    tail_ = capacity_;
    head_ = capacity_ - held;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadAhead, next_ - begin_));
    next_ -= count;
    head_ -= count;
    if (!ReadAt(next_, window + head_, count)) return LineRead::Failed;
  }
}

}  // namespace quorvane
