#include "archive/batch_repeats.h"

#include <algorithm>

namespace quorvane {

namespace {

// Kept frames are filed by fingerprint and by window of kSameFrameSeconds, so a frame looks at
// the kept frames of its own and the two neighbouring windows only: a batch of many equal frames
// far apart in time (beacons) costs no more than one of different frames.
std::uint64_t RepeatKey(std::int64_t fingerprint, std::int64_t window) {
  return static_cast<std::uint64_t>(fingerprint) ^
         (static_cast<std::uint64_t>(window) * 0x9E3779B97F4A7C15ULL);
}

std::int64_t WindowOf(std::chrono::sys_seconds time) {
  return BucketStart(time.time_since_epoch().count(), kSameFrameSeconds) / kSameFrameSeconds;
}

}  // namespace

BatchRepeats::BatchRepeats(std::span<const ArchivedFrame> frames) : frames_(frames) {
  std::size_t size = 16;
  while (size < 2 * frames.size()) {
    size *= 2;
    --shift_;
  }
  slots_.resize(size);
}

bool BatchRepeats::RepeatsKept(std::size_t index, std::int64_t fingerprint) {
  const ArchivedFrame& frame = frames_[index];
  const std::int64_t window = WindowOf(frame.rxTime);
  const std::size_t mask = slots_.size() - 1;
  for (std::int64_t near = window - 1; near <= window + 1; ++near) {
    const std::uint64_t key = RepeatKey(fingerprint, near);
    for (std::size_t at = Home(key); slots_[at].frame != 0; at = (at + 1) & mask) {
      if (slots_[at].key != key) continue;
      const ArchivedFrame& earlier = frames_[slots_[at].frame - 1];
      if (std::chrono::abs(frame.rxTime - earlier.rxTime) <=
              std::chrono::seconds(kSameFrameSeconds) &&
          std::ranges::equal(earlier.chunk, frame.chunk)) {
        return true;
      }
    }
  }
  const std::uint64_t key = RepeatKey(fingerprint, window);
  std::size_t at = Home(key);
  while (slots_[at].frame != 0) at = (at + 1) & mask;
  slots_[at] = {key, index + 1};
  return false;
}

TimeRange NeighbourhoodOf(std::span<const ArchivedFrame> frames) {
  if (frames.empty()) return {};
  const auto [earliest, latest] = std::ranges::minmax_element(
      frames, [](const ArchivedFrame& a, const ArchivedFrame& b) { return a.rxTime < b.rxTime; });
  const std::chrono::seconds margin(kSameFrameSeconds);
  return {earliest->rxTime - margin, latest->rxTime + margin};
}

ArchivedNeighbours::ArchivedNeighbours(std::span<const ArchivedFrame> frames)
    : byTime_(frames.size()), times_(frames.size()), near_(frames.size(), 0) {
  for (std::size_t i = 0; i < frames.size(); ++i) byTime_[i] = i;
  std::ranges::stable_sort(
      byTime_, [&](std::size_t a, std::size_t b) { return frames[a].rxTime < frames[b].rxTime; });
  for (std::size_t i = 0; i < frames.size(); ++i) {
    times_[i] = frames[byTime_[i]].rxTime.time_since_epoch().count();
  }
}

void ArchivedNeighbours::NoteArchivedTime(std::int64_t rxTime) {
  // The window [rxTime - 30, rxTime + 30] only moves on, so each frame is passed once.
  while (firstInWindow_ < times_.size() && times_[firstInWindow_] < rxTime - kSameFrameSeconds) {
    ++firstInWindow_;
  }
  std::size_t next = std::max(firstInWindow_, marked_);
  for (; next < times_.size() && times_[next] <= rxTime + kSameFrameSeconds; ++next) {
    near_[byTime_[next]] = 1;
    anyNear_ = true;
  }
  marked_ = next;
}

}  // namespace quorvane
