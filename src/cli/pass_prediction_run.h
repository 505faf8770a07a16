#pragma once

#include <chrono>
#include <cstdio>

#include "cli/decode_options.h"
#include "formats/config_places.h"
#include "formats/pass_settings.h"
#include "formats/temporary_file_registry.h"

namespace quorvane::cli {

// Pass prediction needs no more than this span when no --to is given.
using quorvane::kDefaultPredictionSpan;
// An element set this much older (or newer) than a time it predicts is still used, with a
// warning: its errors grow by kilometres a day.
inline constexpr double kElementSetAgeWarningDays = 14.0;

// --predict: reads conf.ini of `places` for what the command line leaves unset, the TLE file
// and, with --archive, the frames inside each pass; writes the passes to `out` as text lines
// and to --csv as a table. `now` is the start without --from.
int RunPassPrediction(const DecodeOptions& options, char decimalMark, std::FILE* out,
                      std::FILE* messages, TemporaryFileRegistry* temporaries,
                      const ConfigPlaces& places, std::chrono::system_clock::time_point now);

}  // namespace quorvane::cli
