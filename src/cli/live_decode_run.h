#pragma once

#include <chrono>
#include <cstdio>

#include "capture/time_tag_stamper.h"
#include "cli/decode_options.h"

namespace quorvane::cli {

// What a live run waits for and what ends it.
struct LiveRunControls {
  std::chrono::milliseconds retryDelay{5000};
  std::chrono::milliseconds connectTimeout{5000};
  // Readable when the run is to end (the program passes SIGINT and SIGTERM here); -1: none.
  int stopFd = -1;
  ReceptionClock clock = SystemReceptionClock();
};

// Receives from the TNC named in the options until the stop descriptor becomes readable or the
// duration is over, recording every chunk and writing CSV rows and dump lines as frames arrive
// (flushed after every block of frames read, so a reader of a pipe sees each frame at once).
// A link that drops is retried after the retry delay for as long as the run lasts; a TNC that
// cannot be reached at the start ends the run with kExitIncomplete and a message naming host,
// port and reason, as does a recording that cannot be written. A run that ends by stop or
// duration writes the summary and returns kExitLoaded.
int RunLiveDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages,
                  const LiveRunControls& controls);

// The same, ended by SIGINT or SIGTERM.
int RunLiveDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages);

}  // namespace quorvane::cli
