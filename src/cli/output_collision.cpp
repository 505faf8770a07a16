#include "cli/output_collision.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace quorvane::cli {
namespace {

namespace fs = std::filesystem;

// What tells two names of one file apart from names of two files.
struct FileIdentity {
  std::string shownName;
  bool exists = false;
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string resolvedPath;  // empty for standard output
};

FileIdentity IdentityOfStat(FileIdentity identity, int statResult, const struct stat& info) {
  identity.exists = statResult == 0;
  if (identity.exists) {
    identity.regular = S_ISREG(info.st_mode);
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
  }
  return identity;
}

FileIdentity IdentityOfPath(const std::string& name) {
  FileIdentity identity;
  identity.shownName = name;
  struct stat info {};
  identity = IdentityOfStat(identity, ::stat(name.c_str(), &info), info);
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(name, error), error);
  identity.resolvedPath = error ? name : resolved.string();
  return identity;
}

FileIdentity IdentityOfOutput(const std::string& name) {
  if (name != kStandardOutput) return IdentityOfPath(name);
  FileIdentity identity;
  identity.shownName = name;
  struct stat info {};
  return IdentityOfStat(identity, ::fstat(STDOUT_FILENO, &info), info);
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists && b.exists && a.device == b.device && a.inode == b.inode) return true;
  return !a.resolvedPath.empty() && a.resolvedPath == b.resolvedPath;
}

// Outputs written in place into an existing device or pipe destroy nothing.
bool WrittenInPlace(const FileIdentity& output) { return output.exists && !output.regular; }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::optional<std::string> FindOutputCollision(const DecodeOptions& options) {
  struct NamedOutput {
    std::string option;
    FileIdentity identity;
  };
  std::vector<NamedOutput> outputs;
  for (const auto& [option, path] :
       {std::pair<std::string, const std::string&>{"--csv", options.csvPath},
        {"--report", options.reportPath},
        {"--dump", options.dumpPath},
        {"--to-kss", options.toKssPath}}) {
    if (!path.empty()) outputs.push_back({option, IdentityOfOutput(path)});
  }

  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedOutput& output = outputs[i];
    for (std::size_t k = i + 1; k < outputs.size(); ++k) {
      const NamedOutput& other = outputs[k];
      const bool bothStandardOutput = output.identity.shownName == kStandardOutput &&
                                      other.identity.shownName == kStandardOutput;
      const bool sameFile = !WrittenInPlace(output.identity) && !WrittenInPlace(other.identity) &&
                            SameFile(output.identity, other.identity);
      if (bothStandardOutput || sameFile) {
        return "the outputs " + Quoted(output.identity.shownName) + " (" + output.option +
               ") and " + Quoted(other.identity.shownName) + " (" + other.option +
               ") are the same file";
      }
    }
    if (WrittenInPlace(output.identity)) continue;
    for (const std::string& capture : options.captures) {
      if (SameFile(output.identity, IdentityOfPath(capture))) {
        return "the output " + Quoted(output.identity.shownName) + " (" + output.option +
               ") is the same file as the capture " + Quoted(capture);
      }
    }
  }
  return std::nullopt;
}

}  // namespace quorvane::cli
