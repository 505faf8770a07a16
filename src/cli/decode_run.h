#pragma once

#include <cstdio>

#include "cli/decode_options.h"
#include "cli/exit_status.h"
#include "formats/temporary_file_registry.h"

namespace quorvane::cli {

// Loads the captures as one batch and writes the outputs that were asked for. Messages and the
// summary line go to `messages`, and a progress line too when it is a terminal. Returns
// kExitLoaded when every capture loaded and every output was written, kExitIncomplete otherwise;
// what was loaded before a failure is still written. An output that is the same file as a
// capture or another output ends the run with kExitUsage before anything is written. Temporary
// files of the outputs are kept in `temporaries` while they exist.
int RunDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages,
              TemporaryFileRegistry* temporaries = nullptr);

}  // namespace quorvane::cli
