/*
 * Lists the passes of a frame archive on `out`, one terminal-safe line each, then reports how many
 * there were on `messages`. Opening the archive, reading it and writing the list can each fail,
 * and each failure gives kExitIncomplete.
 */
#include "cli/pass_list_run.h"

#include <cerrno>
#include <cstring>

#include "archive/archive_opening.h"
#include "archive/pass_list.h"
#include "cli/exit_status.h"
#include "cli/program_message.h"
#include "cli/terminal_text.h"

namespace quorvane::cli {

int RunPassList(const DecodeOptions& options, std::FILE* out, std::FILE* messages) {
  const OpenedArchive opened = OpenFrameArchive(options.archive, ArchiveUse::Read);
  if (!opened.archive) {
    PrintMessage(messages, opened.failure);
    return kExitIncomplete;
  }
  if (!opened.notice.empty()) PrintMessage(messages, opened.notice);
  long long passes = 0;
  const ArchiveResult listed = ListPasses(*opened.archive, [&](const PassSummary& pass) {
    const std::string line = TerminalSafeText(FormatPassLine(pass)) + "\n";
    std::fputs(line.c_str(), out);
    ++passes;
  });
  // Standard output is checked only after the listing ends, so an archive read failure is reported
  // first and the pass count is still printed before a write failure.
  const bool written = std::fflush(out) == 0 && !std::ferror(out);
  if (!listed.ok) {
    PrintMessage(messages, "Cannot read the archive \"" + DisplayArchiveName(options.archive) +
                               "\": " + listed.reason + ".");
    return kExitIncomplete;
  }
  if (!options.quiet) {
    PrintMessage(messages, std::to_string(passes) + (passes == 1 ? " pass" : " passes") + " in \"" +
                               DisplayArchiveName(options.archive) + "\"");
  }
  if (!written) {
    // When errno holds no reason, the text for EIO is reported instead.
    PrintMessage(messages, "Cannot write the pass list to standard output: " +
                               std::string(std::strerror(errno ? errno : EIO)) + ".");
    return kExitIncomplete;
  }
  return kExitLoaded;
}

}  // namespace quorvane::cli
