/*
 * Sets SIGXFSZ to be ignored for the whole process.
 */
#include "formats/file_size_limit.h"

#include <csignal>

namespace quorvane {

void LetWritesPastTheFileSizeLimitFail() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace quorvane
