#pragma once

namespace quorvane {

// Under a file size limit (`ulimit -f`) a write past it raises SIGXFSZ, which ends the process
// at once: no message, temporary files left behind. Both programs ignore it from the start, so
// such a write fails with EFBIG and is told and cleaned up like a full disk.
void LetWritesPastTheFileSizeLimitFail();

}  // namespace quorvane
