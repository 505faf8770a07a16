#pragma once

#include <cstdio>

#include "cli/decode_options.h"

namespace quorvane::cli {

// --archive DB --passes: one line per pass on `out`, oldest first; station names are text from
// other machines and are written terminal-safe.
int RunPassList(const DecodeOptions& options, std::FILE* out, std::FILE* messages);

}  // namespace quorvane::cli
