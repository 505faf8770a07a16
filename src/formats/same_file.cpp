/*
 * Decides whether two names, or a name and an open descriptor, refer to one file. Two existing
 * files compare by device and inode, and any two names also match if they resolve to the same
 * path. CaptureReplacedBy applies this rule to find the capture that an output name would
 * overwrite.
 */
#include "formats/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace quorvane {
namespace {

// Device, inode and the regular flag are filled only when stat succeeded, so a missing file can
// match only by its path.
FileIdentity IdentityOfStat(FileIdentity identity, int statResult, const struct stat& info) {
  identity.exists = statResult == 0;
  if (identity.exists) {
    identity.regular = S_ISREG(info.st_mode);
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
  }
  return identity;
}

}  // namespace

FileIdentity IdentityOfPath(const std::string& path) {
  namespace fs = std::filesystem;
  FileIdentity identity;
  struct stat info {};
  identity = IdentityOfStat(identity, ::stat(path.c_str(), &info), info);
  std::error_code error;
  // weakly_canonical resolves the part of the path that exists and keeps the rest, so a file not
  // yet created still resolves. On any error the name is kept as given.
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  identity.resolvedPath = error ? path : resolved.string();
  return identity;
}

FileIdentity IdentityOfDescriptor(int fd) {
  struct stat info {};
  return IdentityOfStat(FileIdentity{}, ::fstat(fd, &info), info);
}

bool SameFile(const FileIdentity& first, const FileIdentity& second) {
  if (first.exists && second.exists && first.device == second.device &&
      first.inode == second.inode) {
    return true;
  }
  // Descriptor identities carry empty paths, so they can match only by device and inode.
  return !first.resolvedPath.empty() && first.resolvedPath == second.resolvedPath;
}

bool SameFile(const std::string& first, const std::string& second) {
  // Empty names never match anything, not even each other.
  if (first.empty() || second.empty()) return false;
  return SameFile(IdentityOfPath(first), IdentityOfPath(second));
}

std::optional<std::string> CaptureReplacedBy(const std::string& output,
                                             const std::vector<std::string>& captures) {
  const FileIdentity written = IdentityOfPath(output);
  for (const std::string& capture : captures) {
    if (SameFile(written, IdentityOfPath(capture))) return capture;
  }
  return std::nullopt;
}

}  // namespace quorvane
