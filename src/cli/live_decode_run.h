#pragma once

#include <chrono>
#include <cstdio>

#include "archive/live_archive_writer.h"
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
  // What is kept for an archive that does not take frames, and how often it is tried again.
  LiveArchiveLimits archiveLimits;
  // How long the end of the run waits for the archive to take the frames still queued.
  std::chrono::milliseconds archiveEndWait{5000};
};

// Receives from the TNC named in the options until the stop descriptor becomes readable or the
// duration is over, recording every chunk and writing CSV rows and dump lines as frames arrive
// (flushed after every block of frames read, so a reader of a pipe sees each frame at once).
// Outputs never hold the run up: what a stalled reader does not take is dropped and counted, a
// FIFO must have its reader when the run starts, and the end waits at most a second for them;
// an output that lost lines makes the run return kExitIncomplete.
// A link that drops is retried after the retry delay for as long as the run lasts; a TNC that
// cannot be reached at the start ends the run with kExitIncomplete and a message naming host,
// port and reason, as does a recording that cannot be written. With an archive, frames go into
// it through a LiveArchiveWriter: reception never waits for it, an archive that cannot be
// opened or written is said and tried again, and frames that did not reach it by the end are
// told with the command that adds them from the recording (and make the run kExitIncomplete).
// A run that ends by stop or duration writes the summary and returns kExitLoaded.
int RunLiveDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages,
                  const LiveRunControls& controls);

// The same, ended by SIGINT or SIGTERM.
int RunLiveDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages,
                  TemporaryFileRegistry* temporaries);

}  // namespace quorvane::cli
