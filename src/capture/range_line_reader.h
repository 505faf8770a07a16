#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace quorvane {

enum class LineRead {
  Line,
  // A line longer than kMaxFrameLineBytes, skipped whole.
  Overlong,
  End,
  // The file could not be read there (or was shorter than the range).
  Failed,
};

// The lines of one byte range of a file, read forwards or backwards through a window of its
// own, so that several ranges of one file can be read side by side without reloading each
// other's bytes. Every CR and LF ends a line (a CR LF gives an empty line between, as a line
// end of its own); the range's edges end lines too. The window holds the longest line that is
// read and one read ahead; only what is read into it is touched.
class RangeLineReader {
 public:
  RangeLineReader(std::FILE* file, std::uint64_t begin, std::uint64_t end, bool backward);

  // The next line, without its line end, in `line` (valid until the next call).
  LineRead Next(std::string_view& line);

 private:
  LineRead NextForward(std::string_view& line);
  LineRead NextBackward(std::string_view& line);
  bool ReadAt(std::uint64_t offset, char* into, std::size_t count);

  std::FILE* file_;
  std::uint64_t begin_;
  std::uint64_t end_;
  bool backward_;
  std::unique_ptr<char[]> window_;
  std::size_t capacity_;
  // The unread bytes are window_[head_, tail_); `next_` is the file offset of the byte that is
  // read next into the window (forwards: after tail_; backwards: before head_).
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  std::uint64_t next_;
  bool done_ = false;
};

}  // namespace quorvane
