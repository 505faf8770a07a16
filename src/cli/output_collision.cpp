/*
 * Pairs each named output with the identity of what it names, then compares every pair once. It
 * also checks each output against the archive and its side files, the TLE file, the limits file
 * and every capture. It returns the first collision found as a message. Outputs written in place
 * are skipped for every check except a pair that are both standard output.
 */
#include "cli/output_collision.h"

#include <unistd.h>

#include <vector>

#include "archive/archive_opening.h"
#include "capture/capture_loader.h"
#include "formats/same_file.h"

namespace quorvane::cli {
namespace {

// A name and what it is: a file, or standard output.
struct NamedIdentity {
  std::string shownName;
  FileIdentity file;
};

NamedIdentity IdentityOfOutput(const std::string& name) {
  // "-" is looked up through the descriptor, so it is compared as whatever standard output is
  // redirected to.
  if (name != kStandardOutput) return {name, IdentityOfPath(name)};
  return {name, IdentityOfDescriptor(STDOUT_FILENO)};
}

// Outputs written in place into an existing device or pipe destroy nothing.
bool WrittenInPlace(const NamedIdentity& output) {
  // A path that does not exist yet counts as not in place, so it is still compared by path.
  return output.file.exists && !output.file.regular;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::optional<std::string> FindOutputCollision(const DecodeOptions& options) {
  struct NamedOutput {
    std::string option;
    NamedIdentity identity;
  };
  std::vector<NamedOutput> outputs;
  // This order decides which output is named first in a pair's message.
  for (const auto& [option, path] :
       {std::pair<std::string, const std::string&>{"--csv", options.csvPath},
        {"--report", options.reportPath},
        {"--dump", options.dumpPath},
        {"--to-kss", options.toKssPath},
        {"--alarms", options.alarmsPath}}) {
    if (!path.empty()) outputs.push_back({option, IdentityOfOutput(path)});
  }

  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedOutput& output = outputs[i];
    for (std::size_t k = i + 1; k < outputs.size(); ++k) {
      const NamedOutput& other = outputs[k];
      // Two "-" are compared by name, so they collide even when standard output is written in
      // place, such as a terminal.
      const bool bothStandardOutput = output.identity.shownName == kStandardOutput &&
                                      other.identity.shownName == kStandardOutput;
      const bool sameFile = !WrittenInPlace(output.identity) && !WrittenInPlace(other.identity) &&
                            SameFile(output.identity.file, other.identity.file);
      if (bothStandardOutput || sameFile) {
        return "the outputs " + Quoted(output.identity.shownName) + " (" + output.option +
               ") and " + Quoted(other.identity.shownName) + " (" + other.option +
               ") are the same file";
      }
    }
    // An output written in place cannot destroy an input, so the input checks are skipped for it.
    if (WrittenInPlace(output.identity)) continue;
    // The archive is an input too, and its journal and WAL files live beside it.
    if (!options.archive.empty() && !IsPostgresUri(options.archive)) {
      // A Postgres URI names no file and is not checked. The empty suffix compares the archive
      // file itself.
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (SameFile(output.identity.file, IdentityOfPath(options.archive + suffix))) {
          return "the output " + Quoted(output.identity.shownName) + " (" + output.option +
                 ") is the same file as the archive " + Quoted(options.archive + suffix);
        }
      }
    }
    if (!options.tlePath.empty() &&
        SameFile(output.identity.file, IdentityOfPath(options.tlePath))) {
      return "the output " + Quoted(output.identity.shownName) + " (" + output.option +
             ") is the same file as the TLE file " + Quoted(options.tlePath);
    }
    if (!options.limitsPath.empty() &&
        SameFile(output.identity.file, IdentityOfPath(options.limitsPath))) {
      return "the output " + Quoted(output.identity.shownName) + " (" + output.option +
             ") is the same file as the limits file " + Quoted(options.limitsPath);
    }
    for (const std::string& capture : options.captures) {
      // A capture named as standard input is identified through its descriptor, as "-" is for
      // outputs.
      const FileIdentity captureFile = capture == kStandardInputName
                                           ? IdentityOfDescriptor(STDIN_FILENO)
                                           : IdentityOfPath(capture);
      if (SameFile(output.identity.file, captureFile)) {
        return "the output " + Quoted(output.identity.shownName) + " (" + output.option +
               ") is the same file as the capture " + Quoted(capture);
      }
    }
  }
  return std::nullopt;
}

}  // namespace quorvane::cli
