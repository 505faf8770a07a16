/*
 * Answers a chart's request for channel figures over a time range. QuerySeries checks the request
 * and fills open ends from the archive's stored span. It then builds one SeriesBuckets per call
 * and runs Fill before Answer. Fill picks a bucket grid and covers the range with whole summary
 * buckets where summaries are current, and with finer levels and decoded frames at the edges.
 * Answer turns the buckets into rows or, when few frames fall in the range, gives one row per
 * frame.
 */
#include "archive/series_query.h"

#include <algorithm>

#include "archive/frame_values.h"
#include "telemetry/shared_state.h"

namespace quorvane {
namespace {

using std::chrono::sys_seconds;

sys_seconds AtSecond(std::int64_t seconds) { return sys_seconds(std::chrono::seconds(seconds)); }

// The buckets of one query and what falls into them.
class SeriesBuckets {
 public:
  SeriesBuckets(FrameArchive& archive, const SeriesRequest& request, std::int64_t from,
                std::int64_t to)
      : archive_(archive), request_(request), from_(from), to_(to) {
    // Which frame kinds are read follows from the channels: a request for one kind's channels
    // skips the other kind's frames and summaries.
    for (const int channel : request.channels) {
      (FrameKindOfChannel(channel) == FrameKind::Short ? wantShort_ : wantLong_) = true;
    }
    // A negative framesAtMost means twice maxBuckets, so 1000 buckets are answered per frame up to
    // 2000 frames.
    framesAtMost_ = request.framesAtMost >= 0 ? request.framesAtMost
                                              : 2 * static_cast<long long>(request.maxBuckets);
  }

  // Chooses the level and the bucket width and fills the buckets.
  ArchiveResult Fill() {
    // Both ends are included, so 0 to 99 spans 100 seconds; perBucket rounds up, so 100 seconds in
    // 30 buckets give 4 each.
    const std::int64_t span = to_ - from_ + 1;
    const std::int64_t buckets = request_.maxBuckets;
    const std::int64_t perBucket = (span + buckets - 1) / buckets;
    // The coarsest level whose buckets are no longer than a requested bucket sets the edges of
    // the buckets, whether its summaries are read or the frames, so both give the same rows.
    int gridIndex = -1;
    // Scans from the last level down and takes the first no longer than perBucket; none leaves
    // gridIndex -1 and a one-second unit.
    for (int i = static_cast<int>(kSummaryLevels.size()) - 1; i >= 0; --i) {
      if (kSummaryLevels[static_cast<std::size_t>(i)] <= perBucket) {
        gridIndex = i;
        break;
      }
    }
    // Without current summaries every frame is decoded (level -1), but the unit below still comes
    // from gridIndex.
    levelIndex_ = archive_.SummariesCurrent() ? gridIndex : -1;
    const std::int64_t unit =
        gridIndex < 0 ? 1 : kSummaryLevels[static_cast<std::size_t>(gridIndex)];
    origin_ = BucketStart(from_, unit);
    // Width is perBucket rounded up to whole units, so perBucket 7 with unit 5 gives 10.
    width_ = (perBucket + unit - 1) / unit * unit;
    // Edges on the level's boundaries may need one bucket more than asked: widen by a unit.
    while ((to_ - origin_) / width_ + 1 > buckets) width_ += unit;
    count_ = static_cast<std::size_t>((to_ - origin_) / width_ + 1);
    stats_.assign(count_ * request_.channels.size(), {});
    // Per-frame rows are gathered only when frames are the source; after summaries Answer reads
    // the frames again if few enough.
    collectFrames_ = levelIndex_ < 0;
    return Cover(from_, to_, levelIndex_);
  }

  // The rows: of single frames when the range holds few enough, else of the buckets.
  ArchiveResult Answer(SeriesAnswer& answer) {
    answer.frames = frames_;
    answer.summaryLevel = levelIndex_ < 0 ? 0 : kSummaryLevels[levelIndex_];
    if (frames_ <= framesAtMost_) {
      if (!collectFrames_) {
        // Few frames under whole summaries: read them once more, one row each.
        collectFrames_ = true;
        // Resetting count_ to 0 makes BucketOf return null, so the second reading adds to no
        // bucket and keeps only per-frame rows.
        perFrame_.clear();
        frames_ = 0;
        stats_.clear();
        count_ = 0;
        if (ArchiveResult read = ReadFrames(from_, to_); !read.ok) return read;
      }
      answer.perFrame = true;
      answer.rows = std::move(perFrame_);
      return {};
    }
    const std::size_t channels = request_.channels.size();
    for (std::size_t bucket = 0; bucket < count_; ++bucket) {
      const ChannelStats* stats = &stats_[bucket * channels];
      if (std::none_of(stats, stats + channels, [](const ChannelStats& s) { return s.count; }))
        continue;
      const std::int64_t start = origin_ + static_cast<std::int64_t>(bucket) * width_;
      // The first and last buckets can reach past the range because origin may lie before from;
      // their shown ends are clamped to it.
      SeriesRow row{
          AtSecond(std::max(start, from_)), AtSecond(std::min(start + width_ - 1, to_)), {}};
      for (std::size_t i = 0; i < channels; ++i) {
        row.channels.push_back({stats[i].count, stats[i].min, stats[i].max, stats[i].Mean()});
      }
      answer.rows.push_back(std::move(row));
    }
    return {};
  }

 private:
  // [a, b] from whole buckets of level `index` where they fit, the rest from finer levels and
  // at last from the frames.
  ArchiveResult Cover(std::int64_t a, std::int64_t b, int index) {
    if (a > b) return {};
    if (index < 0) return ReadFrames(a, b);
    const std::int64_t size = kSummaryLevels[static_cast<std::size_t>(index)];
    const std::int64_t firstWhole = BucketStart(a + size - 1, size);
    const std::int64_t endWhole = BucketStart(b + 1, size);
    // No whole bucket of this level fits, so all of [a, b] goes one level finer.
    if (firstWhole >= endWhole) return Cover(a, b, index - 1);
    // Left edge first, then the whole buckets per wanted kind, then the right edge; any failure
    // returns at once.
    if (ArchiveResult before = Cover(a, firstWhole - 1, index - 1); !before.ok) return before;
    for (const ArchivedFrameKind kind : {ArchivedFrameKind::Short, ArchivedFrameKind::Long}) {
      if (!Wants(kind)) continue;
      // The last bound is the start of the last whole bucket, endWhole - size, since endWhole
      // itself is exclusive.
      const ArchiveResult read =
          archive_.ReadSummaries({size, kind, firstWhole, endWhole - size},
                                 [&](const SummaryRow& row) { AddSummary(row); });
      if (!read.ok) return read;
    }
    return Cover(endWhole, b, index - 1);
  }

  ArchiveResult ReadFrames(std::int64_t a, std::int64_t b) {
    return archive_.ReadRange({AtSecond(a), AtSecond(b)}, [&](const ArchivedFrame& frame) {
      // Frames of unwanted kinds and frames that fail to decode are passed over and not counted in
      // frames_.
      if (!Wants(frame.kind)) return true;
      const std::array<double, kChannelCount>* values = decoder_.Decode(frame.chunk);
      if (values == nullptr) return true;
      AddFrame(frame.rxTime.time_since_epoch().count(), frame.kind, *values);
      return true;
    });
  }

  bool Wants(ArchivedFrameKind kind) const {
    return (kind == ArchivedFrameKind::Short && wantShort_) ||
           (kind == ArchivedFrameKind::Long && wantLong_);
  }

  ChannelStats* BucketOf(std::int64_t time) {
    // count_ is 0 during Answer's per-frame re-read, so frames then add to no bucket.
    if (count_ == 0) return nullptr;
    // Times past the last bucket land in it by the clamp: origin 0, width 10, count 5 puts 47 in
    // bucket 4, and 60 too.
    const auto bucket = static_cast<std::size_t>((time - origin_) / width_);
    return &stats_[std::min(bucket, count_ - 1) * request_.channels.size()];
  }

  void AddFrame(std::int64_t time, ArchivedFrameKind kind,
                const std::array<double, kChannelCount>& values) {
    ++frames_;
    // Once frames_ passes framesAtMost_ the gathered rows are dropped: the answer will use
    // buckets, and memory stays within framesAtMost rows.
    const bool keepRow = collectFrames_ && frames_ <= framesAtMost_;
    if (collectFrames_ && !keepRow) perFrame_.clear();
    SeriesRow row;
    ChannelStats* bucket = BucketOf(time);
    const ChannelSpan span = ChannelsOfKind(kind);
    for (std::size_t i = 0; i < request_.channels.size(); ++i) {
      const int channel = request_.channels[i];
      SeriesFigures figures;
      // Only channels of this frame's kind get a value; the others keep count 0 and zeros in the
      // row.
      if (span.first <= channel && channel < span.first + span.count) {
        ChannelStats one;
        one.Add(values[static_cast<std::size_t>(channel)]);
        if (bucket != nullptr) bucket[i].Merge(one);
        figures = {one.count, one.min, one.max, one.Mean()};
      }
      if (keepRow) row.channels.push_back(figures);
    }
    if (keepRow) {
      row.start = row.end = AtSecond(time);
      perFrame_.push_back(std::move(row));
    }
  }

  void AddSummary(const SummaryRow& row) {
    // frames_ grows by the summary's frame count, so Answer's per-frame choice also counts frames
    // under summaries.
    frames_ += row.frames;
    ChannelStats* bucket = BucketOf(row.bucketStart);
    const ChannelSpan span = ChannelsOfKind(row.kind);
    for (std::size_t i = 0; i < request_.channels.size(); ++i) {
      // offset is the channel's place among its kind's channels; row.channels may hold fewer, and
      // those past its end are skipped.
      const int offset = request_.channels[i] - span.first;
      if (offset < 0 || offset >= span.count) continue;
      const auto at = static_cast<std::size_t>(offset);
      if (at < row.channels.size()) bucket[i].Merge(row.channels[at]);
    }
  }

  FrameArchive& archive_;
  const SeriesRequest& request_;
  std::int64_t from_;
  std::int64_t to_;
  bool wantShort_ = false;
  bool wantLong_ = false;
  long long framesAtMost_ = 0;
  int levelIndex_ = -1;
  std::int64_t origin_ = 0;
  std::int64_t width_ = 1;
  std::size_t count_ = 0;
  // Per bucket, one entry per requested channel.
  std::vector<ChannelStats> stats_;
  long long frames_ = 0;
  bool collectFrames_ = false;
  std::vector<SeriesRow> perFrame_;
  FrameValueDecoder decoder_;
};

}  // namespace

SeriesAnswer QuerySeries(FrameArchive& archive, const SeriesRequest& request) {
  SeriesAnswer answer;
  const auto fail = [&](std::string reason) {
    answer.ok = false;
    answer.reason = std::move(reason);
    return std::move(answer);
  };
  // Every check runs before the archive is touched; a failed one returns ok false with a reason
  // and no rows.
  if (request.channels.empty()) return fail("no channel asked for");
  for (const int channel : request.channels) {
    if (channel < 0 || channel >= kChannelCount) {
      return fail("there is no channel " + std::to_string(channel));
    }
  }
  if (request.maxBuckets < 1 || request.maxBuckets > kMaxSeriesBuckets) {
    return fail("buckets must number from 1 to " + std::to_string(kMaxSeriesBuckets));
  }
  // The stored span is read only when an end is open; an archive with no frame gives an ok answer
  // with no rows and span unset.
  std::optional<ArchiveTimeSpan> stored;
  if (!request.range.from || !request.range.to) {
    if (const ArchiveResult read = archive.ReadTimeSpan(stored); !read.ok) return fail(read.reason);
    if (!stored) return answer;
  }
  const ArchiveTimeSpan span{request.range.from.value_or(stored ? stored->first : sys_seconds{}),
                             request.range.to.value_or(stored ? stored->last : sys_seconds{})};
  // A range starting after its end is answered ok and empty, with span unset.
  if (span.first > span.last) return answer;
  answer.span = span;
  SeriesBuckets buckets(archive, request, span.first.time_since_epoch().count(),
                        span.last.time_since_epoch().count());
  if (const ArchiveResult filled = buckets.Fill(); !filled.ok) return fail(filled.reason);
  if (const ArchiveResult answered = buckets.Answer(answer); !answered.ok) {
    return fail(answered.reason);
  }
  return answer;
}

}  // namespace quorvane
