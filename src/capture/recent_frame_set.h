#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace quorvane {

// The frames loaded within the last minute, to tell a frame that several stations received
// (the same bytes, seconds apart) from one sent again later. Frames come oldest first. Each is
// kept as a 64-bit hash with the time it was last seen, in an open-addressed table, and as an
// entry of a queue that drops it a minute later; at most kMaxRecentFrames are kept, so memory
// stays bounded however many frames share a minute. Two different frames of the same hash
// within a minute would drop the later as a duplicate: a chance of about 1 in 10^14 per pair.
class RecentFrameSet {
 public:
  static constexpr std::chrono::seconds kWindow{60};
  static constexpr std::size_t kMaxRecentFrames = 1 << 16;

  // True when no equal frame was seen within kWindow before `time`; the frame counts as seen
  // at `time` from now on either way.
  bool Insert(std::chrono::sys_seconds time, std::span<const std::uint8_t> frame);

 private:
  struct Seen {
    std::uint64_t hash = 0;  // 0 marks a free slot; no frame hashes to 0
    std::chrono::sys_seconds time{};
  };

  void Forget(const Seen& oldest);
  std::size_t SlotOf(std::uint64_t hash) const;
  void Grow();

  std::vector<Seen> slots_;
  std::size_t used_ = 0;
  // Oldest first, kMaxRecentFrames entries at most.
  std::deque<Seen> queue_;
};

}  // namespace quorvane
