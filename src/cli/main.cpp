/*
 * Parses the command line and acts on it. Usage errors get a message and the usage text on
 * standard error, and info requests are answered on standard output. Otherwise it runs a live
 * decode when a TNC host is given, or a file decode when none is, with interrupt cleanup watching
 * the run's temporary files.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/channel_list.h"
#include "cli/decimal_mark.h"
#include "cli/decode_options.h"
#include "cli/decode_run.h"
#include "cli/interrupt_cleanup.h"
#include "cli/live_decode_run.h"
#include "cli/program_message.h"
#include "cli/standard_descriptors.h"
#include "formats/file_size_limit.h"

int main(int argc, char** argv) {
  using namespace quorvane::cli;
  // Before anything is opened: a closed standard stream must not lend its number to an output.
  if (!EnsureStandardDescriptorsOpen()) return kExitIncomplete;
  // This is done before any output is opened.
  quorvane::LetWritesPastTheFileSizeLimitFail();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ParsedCommandLine parsed = ParseCommandLine(arguments);

  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    PrintMessage(stderr, error->message);
    std::fputs(UsageText().c_str(), stderr);
    return kExitUsage;
  }
  if (const auto* request = std::get_if<InfoRequest>(&parsed)) {
    if (*request == InfoRequest::Version) {
      std::printf("%s\n", kVersionLine.data());
    } else if (*request == InfoRequest::ListChannels) {
      std::fputs(ChannelListText().c_str(), stdout);
    } else {
      std::fputs(UsageText().c_str(), stdout);
    }
    return kExitLoaded;
  }
  quorvane::TemporaryFileRegistry temporaries;
  // Installed only after the info requests, so version and help output run under the default
  // handlers. The cleanup lasts until main returns.
  const InterruptCleanup cleanup(temporaries);
  const DecodeOptions& options = std::get<DecodeOptions>(parsed);
  if (!options.tncHost.empty()) {
    return RunLiveDecode(options, DecimalMarkFromEnvironment(), stderr, &temporaries);
  }
  return RunDecode(options, DecimalMarkFromEnvironment(), stderr, &temporaries);
}
