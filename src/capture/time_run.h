#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane {

enum class RunOrder : std::uint8_t { Ascending, Descending };

// A stretch of a file whose frames are in time order: lines of a SatNOGS export, newest first
// (descending) or oldest first (ascending), or records that a merge wrote, always ascending.
// [begin, end) holds every frame of the run and nothing of another.
struct TimeRun {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint64_t frames = 0;
  RunOrder order = RunOrder::Ascending;
};

// A descending run is read backwards, and the frames of one second, which it holds in file
// order, are gathered before they are handed out in that order. These bound such a group;
// a longer one starts a run of its own.
inline constexpr std::size_t kMaxSecondGroupFrames = 1024;
inline constexpr std::size_t kMaxSecondGroupBytes = 64 * 1024;

}  // namespace quorvane
