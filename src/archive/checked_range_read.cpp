#include "archive/checked_range_read.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "capture/reception_time.h"

namespace quorvane {
namespace {

// Buckets compared at most, per frame kind: the finest summary level that stays within it is
// taken (minutes for 45 days, hours for 7 years).
constexpr std::int64_t kMaxComparedBuckets = 65536;

struct BucketCount {
  std::int64_t start = 0;
  std::int64_t frames = 0;
};

// The buckets of one summary level that lie wholly inside the range and hold frames.
struct WholeBuckets {
  std::int64_t level = 0;
  std::int64_t first = 0;
  std::int64_t last = 0;
};

std::optional<WholeBuckets> WholeBucketsOf(const TimeRange& range, const ArchiveTimeSpan& span) {
  const std::int64_t from = range.from ? range.from->time_since_epoch().count() : INT64_MIN;
  const std::int64_t to = range.to ? range.to->time_since_epoch().count() : INT64_MAX;
  // Only the times that hold frames matter, which keeps open ends finite.
  const std::int64_t low = std::max(from, span.first.time_since_epoch().count());
  const std::int64_t high = std::min(to, span.last.time_since_epoch().count());
  if (low > high) return std::nullopt;
  for (const std::int64_t level : kSummaryLevels) {
    WholeBuckets whole{level, BucketStart(low, level), BucketStart(high, level)};
    if (whole.first < from) whole.first += level;
    if (whole.last + (level - 1) > to) whole.last -= level;
    if (whole.first > whole.last) return std::nullopt;
    if ((whole.last - whole.first) / level < kMaxComparedBuckets) return whole;
  }
  return std::nullopt;
}

// Counts one frame into the bucket at `start` of a list ordered by start.
void CountInto(std::vector<BucketCount>& counts, std::int64_t start) {
  if (counts.empty() || counts.back().start < start) {
    counts.push_back({start, 1});
    return;
  }
  // Frames come oldest first; this serves a store that hands a second's frames out of order.
  const auto at = std::lower_bound(
      counts.begin(), counts.end(), start,
      [](const BucketCount& count, std::int64_t value) { return count.start < value; });
  if (at != counts.end() && at->start == start) {
    ++at->frames;
  } else {
    counts.insert(at, {start, 1});
  }
}

std::string DescribeShortfall(const WholeBuckets& whole, const BucketCount& expected,
                              std::int64_t read) {
  using std::chrono::seconds;
  using std::chrono::sys_seconds;
  return "the archive is damaged (" + std::to_string(read) + " of the " +
         std::to_string(expected.frames) + " frames its summaries count from " +
         FormatReceptionTime(sys_seconds(seconds(expected.start))) + " to " +
         FormatReceptionTime(sys_seconds(seconds(expected.start + whole.level - 1))) +
         " could be read)";
}

}  // namespace

ArchiveResult ReadRangeChecked(FrameArchive& archive, const TimeRange& range,
                               const std::function<bool(const ArchivedFrame&)>& visit) {
  if (!archive.SummariesCurrent()) return archive.ReadRange(range, visit);
  std::optional<ArchiveTimeSpan> span;
  if (const ArchiveResult read = archive.ReadTimeSpan(span); !read.ok) return read;
  const std::optional<WholeBuckets> whole = span ? WholeBucketsOf(range, *span) : std::nullopt;
  if (!whole) return archive.ReadRange(range, visit);

  // Summaries exist for the telemetry kinds only; other chunks are not counted.
  constexpr std::array<ArchivedFrameKind, 2> kKinds = {ArchivedFrameKind::Short,
                                                       ArchivedFrameKind::Long};
  std::array<std::vector<BucketCount>, 2> expected;
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    const ArchiveResult read = archive.ReadSummaries(
        {whole->level, kKinds[k], whole->first, whole->last}, [&](const SummaryRow& row) {
          expected[k].push_back({row.bucketStart, row.frames});
        });
    if (!read.ok) return read;
  }

  std::array<std::vector<BucketCount>, 2> counted;
  bool stopped = false;
  const std::int64_t lastTime = whole->last + (whole->level - 1);
  const ArchiveResult read = archive.ReadRange(range, [&](const ArchivedFrame& frame) {
    const ArchivedFrameKind kind = KindOfChunk(frame.chunk);
    const std::int64_t time = frame.rxTime.time_since_epoch().count();
    if (kind != ArchivedFrameKind::Other && time >= whole->first && time <= lastTime) {
      CountInto(counted[kind == ArchivedFrameKind::Short ? 0 : 1], BucketStart(time, whole->level));
    }
    stopped = !visit(frame);
    return !stopped;
  });
  // A reader that stopped early did not take the whole range: nothing to compare.
  if (!read.ok || stopped) return read;

  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    auto found = counted[k].begin();
    for (const BucketCount& bucket : expected[k]) {
      while (found != counted[k].end() && found->start < bucket.start) ++found;
      const std::int64_t frames =
          found != counted[k].end() && found->start == bucket.start ? found->frames : 0;
      if (frames < bucket.frames) return {false, DescribeShortfall(*whole, bucket, frames)};
    }
  }
  return {};
}

}  // namespace quorvane
