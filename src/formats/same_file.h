#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// What tells two names of one file apart from names of two files: the device and inode of an
// existing file, and for every name the path it resolves to (links, "." and ".." followed), so
// that two names of a file not written yet are still seen to be one.
struct FileIdentity {
  bool exists = false;
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string resolvedPath;  // empty for a descriptor
};

FileIdentity IdentityOfPath(const std::string& path);
// The file an open descriptor writes to (standard output named "-").
FileIdentity IdentityOfDescriptor(int fd);

// The one rule of every front end for "the same file": the same device and inode, or the same
// resolved path.
bool SameFile(const FileIdentity& first, const FileIdentity& second);
bool SameFile(const std::string& first, const std::string& second);

// The capture among `captures` that writing `output` would replace, if any.
std::optional<std::string> CaptureReplacedBy(const std::string& output,
                                             const std::vector<std::string>& captures);

}  // namespace quorvane
