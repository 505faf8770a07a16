/*
 * Counts each kept telemetry frame into the minute row of its kind in a map keyed by kind and
 * minute start, and when the rows are taken, builds the hour and day rows from those minutes. Add
 * decodes the frame once, finds or creates its minute row, and folds in the frame's time, count
 * and channel values. A per-kind pointer to the last row used skips the map lookup while frames of
 * a kind stay within one minute. TakeRows moves every minute out in map order, empties the
 * builder, and appends the coarser levels by merging consecutive minutes.
 */
#include "archive/summary_builder.h"

namespace quorvane {

void SummaryBuilder::Add(std::int64_t rxTime, std::span<const std::uint8_t> chunk) {
  if (!keep_) return;
  // A null result means the chunk gives no channel values; such a frame adds nothing, not even to
  // the frame count.
  const std::array<double, kChannelCount>* values = decoder_.Decode(chunk);
  if (values == nullptr) return;
  const ArchivedFrameKind kind = KindOfChunk(chunk);
  const ChannelSpan span = ChannelsOfKind(kind);
  // The key is the kind and the start of the frame's finest-level bucket, for example rxTime 125
  // gives bucket start 120.
  const Key key{static_cast<int>(kind), BucketStart(rxTime, kSummaryLevels[0])};
  // The cached pointer stays valid while the map keeps its nodes, because std::map never moves
  // them on insert; TakeRows and Clear reset the cache whenever they empty the map.
  auto& [lastKey, lastRow] = last_[static_cast<std::size_t>(kind)];
  if (lastRow == nullptr || lastKey != key) {
    // try_emplace creates a row only for a new key; only then are its level, kind, start, first
    // and last times and channel count set, so an existing row keeps what it holds.
    auto [it, added] = minutes_.try_emplace(key);
    SummaryRow& row = it->second;
    if (added) {
      row.level = kSummaryLevels[0];
      row.kind = kind;
      row.bucketStart = key.second;
      row.firstTime = row.lastTime = rxTime;
      row.channels.resize(static_cast<std::size_t>(span.count));
    }
    lastKey = key;
    lastRow = &row;
  }
  SummaryRow& row = *lastRow;
  // The row may already hold later or earlier frames of the minute, so both ends are widened
  // rather than overwritten.
  row.firstTime = std::min(row.firstTime, rxTime);
  row.lastTime = std::max(row.lastTime, rxTime);
  ++row.frames;
  // Row channel i takes decoded value span.first + i, so for a Long frame row channel 0 holds
  // value 10.
  for (int i = 0; i < span.count; ++i) {
    row.channels[static_cast<std::size_t>(i)].Add(
        (*values)[static_cast<std::size_t>(span.first + i)]);
  }
}

std::vector<SummaryRow> SummaryBuilder::TakeRows() {
  std::vector<SummaryRow> rows;
  // The extra room is for the hour and day rows appended below.
  rows.reserve(minutes_.size() + 16);
  for (auto& [key, row] : minutes_) rows.push_back(std::move(row));
  minutes_.clear();
  last_ = {};
  // Each coarser level from the minutes, which are ordered by kind and start: a bucket's
  // minutes follow one another.
  const std::size_t minuteRows = rows.size();
  // Day rows are merged from the minutes too, not from the hour rows, since only indices below
  // minuteRows are read. A new coarse row starts whenever the last row differs in level, kind or
  // bucket start. Example: Short minutes at 3600 and 3660 both fall in hour 3600 and merge into
  // one row. At a level's first minute, the last row is of another level, so a fresh row always
  // begins there.
  for (std::size_t level = 1; level < kSummaryLevels.size(); ++level) {
    const std::int64_t size = kSummaryLevels[level];
    for (std::size_t i = 0; i < minuteRows; ++i) {
      const ArchivedFrameKind kind = rows[i].kind;
      const std::int64_t start = BucketStart(rows[i].bucketStart, size);
      const SummaryRow& last = rows.back();
      if (last.level != size || last.kind != kind || last.bucketStart != start) {
        SummaryRow coarse;
        coarse.level = size;
        coarse.kind = kind;
        coarse.bucketStart = start;
        rows.push_back(std::move(coarse));
      }
      rows.back().Merge(rows[i]);
    }
  }
  // The rows come out as minutes, then hours, then days; within each level they are ordered by
  // kind and then by start.
  return rows;
}

}  // namespace quorvane
