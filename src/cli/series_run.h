#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "archive/series_query.h"
#include "cli/decode_options.h"

namespace quorvane {
class TemporaryFileRegistry;
}

namespace quorvane::cli {

// What --series, --points and --rebuild-summaries need besides --archive: no capture, no
// other output, a --csv file for a series, and channel names that exist (they are looked up
// here, into options.seriesChannels). The reason when they do not fit.
std::optional<std::string> CheckSeriesOptions(DecodeOptions& options);

// The series table: "start;end;" and per channel "NAME min;NAME max;NAME mean;NAME count;",
// then one line per row with its times and the channel's figures ("0.00" with the decimal mark;
// empty where the channel had no value in the row). Fields end with ';', lines with CR LF, as
// in the long-frame table.
std::string FormatSeriesTable(const SeriesRequest& request, const SeriesAnswer& answer,
                              char decimalMark);

// --archive DB [--rebuild-summaries] [--series CHANNEL... --csv FILE]: rebuilds the summaries
// when asked, then writes the series of the channels over [--from, --to] in at most --points
// rows.
int RunSeries(const DecodeOptions& options, char decimalMark, std::FILE* messages,
              TemporaryFileRegistry* temporaries);

}  // namespace quorvane::cli
