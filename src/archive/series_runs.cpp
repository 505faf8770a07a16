/*
 * Helps a chart draw and point into series rows: runs of rows joined by lines, the row nearest a
 * time, and the pass holding a row. The lookups binary-search, so rows must be ordered by start
 * and passes by end.
 */
#include "archive/series_runs.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

std::vector<SeriesRun> SplitSeriesAtGaps(const std::vector<SeriesRow>& rows, std::size_t channel,
                                         std::chrono::seconds gap) {
  std::vector<SeriesRun> runs;
  const SeriesRow* last = nullptr;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const SeriesRow& row = rows[index];
    if (channel >= row.channels.size() || row.channels[channel].count == 0) continue;
    // A run breaks when the previous valued row's end lies more than gap before this start: rows
    // ending at 100 and starting at 170 split under a 60 s gap.
    if (last == nullptr || row.start - last->end > gap) {
      runs.push_back({index, index + 1});
    } else {
      runs.back().end = index + 1;
    }
    last = &row;
  }
  return runs;
}

std::size_t SeriesRowNear(const std::vector<SeriesRow>& rows, double at, double reach) {
  // A row covers [start, end + 1): its last second included.
  auto begins = [](const SeriesRow& row) {
    return static_cast<double>(row.start.time_since_epoch().count());
  };
  auto ends = [](const SeriesRow& row) {
    return static_cast<double>(row.end.time_since_epoch().count()) + 1;
  };
  const auto after =
      std::upper_bound(rows.begin(), rows.end(), at,
                       [&](double time, const SeriesRow& row) { return time < begins(row); });
  std::size_t best = rows.size();
  double bestDistance = reach;
  auto consider = [&](std::vector<SeriesRow>::const_iterator row) {
    // Inside a row the distance is 0; a row covering seconds 10 to 19 is 3 from 23, since it ends
    // at 20.
    const double distance = at < begins(*row) ? begins(*row) - at : std::max(0.0, at - ends(*row));
    if (distance <= bestDistance) {
      bestDistance = distance;
      best = static_cast<std::size_t>(row - rows.begin());
    }
  };
  if (after != rows.begin()) consider(after - 1);
  // The later row is tried only when the earlier one does not hold at, and an equal distance picks
  // the later.
  if (after != rows.end() && (best == rows.size() || bestDistance > 0)) consider(after);
  return best;
}

const PassSummary* PassHolding(const std::vector<PassSummary>& passes,
                               std::chrono::sys_seconds start, std::chrono::sys_seconds end) {
  const auto first = std::lower_bound(
      passes.begin(), passes.end(), start,
      [](const PassSummary& pass, std::chrono::sys_seconds time) { return pass.end < time; });
  if (first == passes.end() || first->start > end) return nullptr;
  return &*first;
}

}  // namespace quorvane
