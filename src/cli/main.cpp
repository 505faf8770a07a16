#include <cstdio>
#include <string>
#include <vector>

#include "cli/decimal_mark.h"
#include "cli/decode_options.h"
#include "cli/decode_run.h"

int main(int argc, char** argv) {
  using namespace quorvane::cli;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ParsedCommandLine parsed = ParseCommandLine(arguments);

  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "%s: %s\n%s", kProgramName.data(), error->message.c_str(),
                 UsageText().c_str());
    return kExitUsage;
  }
  if (const auto* request = std::get_if<InfoRequest>(&parsed)) {
    if (*request == InfoRequest::Version) {
      std::printf("%s\n", kVersionLine.data());
    } else {
      std::fputs(UsageText().c_str(), stdout);
    }
    return kExitLoaded;
  }
  return RunDecode(std::get<DecodeOptions>(parsed), DecimalMarkFromEnvironment(), stderr);
}
