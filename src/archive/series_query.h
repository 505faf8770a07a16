#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/frame_archive.h"

namespace quorvane {

// What to chart: channels over a stretch of the mission, in at most `maxBuckets` rows.
struct SeriesRequest {
  // Channel numbers (0..90, as in the channel catalogue); names come from FindChannelByName.
  std::vector<int> channels;
  // Both ends included; an open end is the archive's oldest or newest frame.
  TimeRange range;
  // The most rows of buckets: one per pixel column for a chart, --points for the decoder.
  int maxBuckets = 1000;
  // A range holding at most this many frames (of the channels' frame kinds) is answered with
  // one row per frame instead of buckets; negative means twice maxBuckets, about two frames
  // per bucket, where buckets would hide nothing.
  long long framesAtMost = -1;
};

// One channel within one row. A channel whose frames did not fall in the row (another frame
// kind, or a value that is not a finite number) has count 0 and zeros.
struct SeriesFigures {
  long long count = 0;
  double min = 0;
  double max = 0;
  double mean = 0;
};

// A bucket of equal time, or a single frame (start == end, min == max == mean, count 1).
struct SeriesRow {
  std::chrono::sys_seconds start;
  std::chrono::sys_seconds end;         // included
  std::vector<SeriesFigures> channels;  // in the order of SeriesRequest::channels
};

struct SeriesAnswer {
  bool ok = true;
  std::string reason;
  // Oldest first; buckets where none of the channels has a value are left out.
  std::vector<SeriesRow> rows;
  // True when each row is one frame.
  bool perFrame = false;
  // Seconds per bucket of the summary level read; 0 when the frames themselves were decoded.
  std::int64_t summaryLevel = 0;
  // Frames of the channels' kinds in the range.
  long long frames = 0;
  // The range answered, open ends filled in; unset when the archive holds no frame.
  std::optional<ArchiveTimeSpan> span;
};

// Cuts the range into equal buckets (their edges on the boundaries of the coarsest summary
// level fine enough for maxBuckets) and gives each bucket's minimum, maximum, mean and count
// per channel. Whole summary buckets are read from the archive's summaries, the partial ones at
// the range's ends from finer levels and finally from the frames; without current summaries
// every frame of the range is decoded. Memory holds the buckets, or framesAtMost rows.
SeriesAnswer QuerySeries(FrameArchive& archive, const SeriesRequest& request);

// The most buckets a request may ask for.
inline constexpr int kMaxSeriesBuckets = 100'000;

}  // namespace quorvane
