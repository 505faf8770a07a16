#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvane {

// Lines of a file read by their offsets in any order, through a window of the file held in
// memory: lines near each other (an export read from its end back to its start) cost one read
// per window rather than one per line. Lines must be shorter than half the window.
class OffsetLineReader {
 public:
  explicit OffsetLineReader(std::size_t windowBytes = 1 << 20);

  // The line that starts at `offset`, without its line end; valid until the next call. None
  // when the file cannot be read there.
  std::optional<std::string_view> LineAt(std::FILE* file, std::uint64_t offset);

 private:
  std::optional<std::string_view> FromWindow(std::uint64_t offset) const;
  bool Load(std::FILE* file, std::uint64_t start);

  std::size_t windowBytes_;
  std::vector<char> window_;
  std::uint64_t start_ = 0;
  std::size_t held_ = 0;
  // Whether the window ends where the file ends.
  bool atEnd_ = false;
};

}  // namespace quorvane
