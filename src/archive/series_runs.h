#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "archive/pass_list.h"
#include "archive/series_query.h"

namespace quorvane {

// Rows [begin, end) of a series answer that a chart joins with one line. Rows where the channel
// has no value lie inside runs and are passed over.
struct SeriesRun {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Splits the rows of one channel (its index in the request) where one row with a value ends more
// than `gap` before the next one with a value starts: frames of different passes, or buckets with
// empty ones between them, are not joined. Runs hold at least one row with a value.
std::vector<SeriesRun> SplitSeriesAtGaps(const std::vector<SeriesRow>& rows, std::size_t channel,
                                         std::chrono::seconds gap = kPassGap);

// The row at `at` for a chart: the bucket holding it, else the row (bucket or frame) whose time
// is nearest, if within `reach`; rows.size() when none is.
std::size_t SeriesRowNear(const std::vector<SeriesRow>& rows, double at, double reach);

// The pass that holds a frame of the span [start, end] (a frame's time, or a bucket): the first
// pass overlapping it; null when none does.
const PassSummary* PassHolding(const std::vector<PassSummary>& passes,
                               std::chrono::sys_seconds start, std::chrono::sys_seconds end);

}  // namespace quorvane
