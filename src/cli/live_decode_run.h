#pragma once

#include <chrono>
#include <cstdio>

#include "capture/time_tag_stamper.h"
#include "cli/decode_options.h"
#include "formats/temporary_file_registry.h"

namespace quorvane::cli {

// What a live run waits for and what ends it.
struct LiveRunControls {
  std::chrono::milliseconds retryDelay{5000};
  std::chrono::milliseconds connectTimeout{5000};
  // Readable when the run is to end (the program passes SIGINT and SIGTERM here); -1: none.
  int stopFd = -1;
  ReceptionClock clock = SystemReceptionClock();
  // Where the temporary files of the outputs are kept while they exist, so that a signal that
  // ends the process removes them; none: not kept.
  TemporaryFileRegistry* temporaries = nullptr;
};

// Receives from the TNC named in the options until the stop descriptor becomes readable or the
// duration is over, recording every chunk and writing CSV rows and dump lines as frames arrive
// (flushed after every block of frames read, so a reader of a pipe sees each frame at once).
// Outputs never hold the run up: what a stalled reader does not take is dropped and counted, a
// FIFO must have its reader when the run starts, and the end waits at most a second for them;
// an output that lost lines makes the run return kExitIncomplete.
// A link that drops is retried after the retry delay for as long as the run lasts; a TNC that
// cannot be reached at the start ends the run with kExitIncomplete and a message naming host,
// port and reason, as does a recording that cannot be written. A run that ends by stop or
// duration writes the summary and returns kExitLoaded.
int RunLiveDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages,
                  const LiveRunControls& controls);

// The same, ended by SIGINT or SIGTERM.
int RunLiveDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages,
                  TemporaryFileRegistry* temporaries);

}  // namespace quorvane::cli
