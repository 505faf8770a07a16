/*
 * Opens an unnamed temporary file, or else a named one unlinked at once, and wraps it in a FILE
 * stream. Each failure returns null with the system's reason in `failure`.
 */
#include "capture/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quorvane {

ScratchFile OpenScratchFile(std::string& failure) {
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  errno = 0;
  int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // File systems without unnamed files: a named one, unlinked at once.
    std::string name = std::string(dir) + "/quorvane-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) {
    // EIO's text is used when the failing call left errno at 0.
    failure = std::strerror(errno ? errno : EIO);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "w+b");
  if (!file) {
    failure = std::strerror(errno ? errno : EIO);
    ::close(fd);
  }
  return ScratchFile(file);
}

}  // namespace quorvane
