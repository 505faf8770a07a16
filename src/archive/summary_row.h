#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/archived_frame.h"

namespace quorvane {

// The summaries' own version: summaries of an older one (or none) are rebuilt from the frames.
// Raise it whenever what a summary holds or how it is encoded changes.
inline constexpr int kSummaryVersion = 1;

// Seconds per bucket of each summary level, finest first. Each divides the next, so a bucket of
// a coarser level is made of whole buckets of every finer one.
inline constexpr std::array<std::int64_t, 3> kSummaryLevels = {60, 3600, 86400};

// One channel over the frames of one bucket. Values that are not finite numbers are left out.
struct ChannelStats {
  std::int64_t count = 0;
  double min = 0;
  double max = 0;
  double sum = 0;

  void Add(double value);
  void Merge(const ChannelStats& other);
  // A constant's mean is the value itself, not a sum divided back.
  double Mean() const {
    return count == 0 ? 0 : min == max ? min : sum / static_cast<double>(count);
  }
};

// The channels a frame kind fills: the first and how many (Short: 0..9, Long: 10..90).
struct ChannelSpan {
  int first = 0;
  int count = 0;
};
ChannelSpan ChannelsOfKind(ArchivedFrameKind kind);

// The frames of one kind received within one bucket of one level: when they came and what
// each of the kind's channels did.
struct SummaryRow {
  std::int64_t level = 0;  // seconds per bucket, one of kSummaryLevels
  ArchivedFrameKind kind = ArchivedFrameKind::Long;
  std::int64_t bucketStart = 0;  // seconds since 1970, a multiple of `level`
  std::int64_t firstTime = 0;
  std::int64_t lastTime = 0;
  std::int64_t frames = 0;
  std::vector<ChannelStats> channels;  // the kind's channels, first to last

  // Takes in another row of the same bucket (frames added later, or a finer level's bucket).
  void Merge(const SummaryRow& other);
};

// The channels of a row as the stores keep them: per channel a tag byte (no value; a constant;
// minimum, maximum and sum), the count, then the figures as variable-length integers when they
// are whole numbers (bytes, counters, flags: most channels) or else as the 8 bytes of their
// doubles. A row of a long frame's 81 channels takes a few hundred bytes.
std::vector<std::uint8_t> EncodeChannelStats(std::span<const ChannelStats> channels);
// False when the bytes are not such an encoding of `count` channels (a damaged row).
bool DecodeChannelStats(std::span<const std::uint8_t> bytes, int count,
                        std::vector<ChannelStats>& channels);

// The start of the bucket of `size` seconds that holds `time` (also before 1970).
constexpr std::int64_t BucketStart(std::int64_t time, std::int64_t size) {
  const std::int64_t start = time / size * size;
  return start > time ? start - size : start;
}

}  // namespace quorvane
