#pragma once

#include <optional>
#include <string>

namespace quorvane {

// Whether a FIFO without a reader is waited for or refused at once.
enum class FifoReader { WaitForOne, MustBeThere };

// An opened output that is written where it is.
struct InPlaceOutput {
  int fd = -1;    // open for writing, close-on-exec; the caller closes it
  int error = 0;  // the system's reason when fd is -1
};

// Opens an output that must never be replaced through a temporary file and a rename: a name of
// one of this process's descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link to one),
// which is written like standard output itself, at the descriptor's own position; a descriptor
// link of another process, written at the end of whatever it names; an existing character
// device, FIFO or Unix socket. None when `path` is a regular file, a link to one, or missing:
// that output is replaced as a whole. A FIFO is opened without blocking, so a missing reader is
// either waited for here (WaitForOne) or reported at once as ENXIO (MustBeThere); the descriptor
// returned blocks on writes either way.
std::optional<InPlaceOutput> OpenInPlaceOutput(const std::string& path, FifoReader reader);

}  // namespace quorvane
