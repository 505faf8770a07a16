#include "capture/offset_line_reader.h"

#include <algorithm>

namespace quorvane {

OffsetLineReader::OffsetLineReader(std::size_t windowBytes) : windowBytes_(windowBytes) {}

std::optional<std::string_view> OffsetLineReader::LineAt(std::FILE* file, std::uint64_t offset) {
  if (auto line = FromWindow(offset)) return line;
  // The offset lands in the middle of the new window, so that lines on either side of it are
  // served from the same read.
  const std::uint64_t half = windowBytes_ / 2;
  if (!Load(file, offset > half ? offset - half : 0)) return std::nullopt;
  if (auto line = FromWindow(offset)) return line;
  // Longer than the window allows (the file changed): what the window holds of it.
  if (offset < start_ || offset > start_ + held_) return std::string_view();
  return std::string_view(window_.data() + (offset - start_), start_ + held_ - offset);
}

std::optional<std::string_view> OffsetLineReader::FromWindow(std::uint64_t offset) const {
  if (held_ == 0 || offset < start_ || offset > start_ + held_) return std::nullopt;
  const char* from = window_.data() + (offset - start_);
  const char* end = window_.data() + held_;
  const char* lineEnd = std::find(from, end, '\n');
  if (lineEnd == end && !atEnd_) return std::nullopt;
  return std::string_view(from, static_cast<std::size_t>(lineEnd - from));
}

bool OffsetLineReader::Load(std::FILE* file, std::uint64_t start) {
  held_ = 0;
  // Taken only once lines are read by offset.
  window_.resize(windowBytes_);
  if (fseeko(file, static_cast<off_t>(start), SEEK_SET) != 0) return false;
  held_ = std::fread(window_.data(), 1, window_.size(), file);
  if (std::ferror(file)) {
    held_ = 0;
    return false;
  }
  start_ = start;
  atEnd_ = held_ < window_.size();
  return true;
}

}  // namespace quorvane
