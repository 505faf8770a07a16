#pragma once

#include <string>
#include <vector>

#include "archive/series_query.h"

namespace quorvane {

// What a chart says of one row: the bucket's time range and, per channel, its minimum, maximum,
// mean and count; for a single frame its time and value. `names` name the channels in the
// request's order; a channel without a value in the row says so. Lines end with '\n' between
// them.
std::string SeriesRowText(const SeriesRow& row, bool perFrame,
                          const std::vector<std::string>& names);

}  // namespace quorvane
