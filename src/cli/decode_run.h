#pragma once

#include <cstdio>

#include "cli/decode_options.h"

namespace quorvane::cli {

inline constexpr int kExitLoaded = 0;
inline constexpr int kExitIncomplete = 1;
inline constexpr int kExitUsage = 2;

// Loads the captures as one batch and writes the outputs that were asked for. Messages and the
// summary line go to `messages`. Returns kExitLoaded when every capture loaded and every output
// was written, kExitIncomplete otherwise; what was loaded before a failure is still written.
int RunDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages);

}  // namespace quorvane::cli
