#pragma once

#include <optional>
#include <string>

#include "cli/decode_options.h"

namespace quorvane::cli {

// Why the outputs asked for would destroy an input or each other, or nothing when they are
// safe. An output is the same file as a capture or another output when both name the same
// device and inode, or the same path once links and "." and ".." are resolved (which also
// covers outputs that do not exist yet). Existing devices and pipes (such as /dev/null) are
// written in place and never collide. "-" is standard output: it collides with a capture
// only when standard output is that file, and at most one output may be "-".
std::optional<std::string> FindOutputCollision(const DecodeOptions& options);

}  // namespace quorvane::cli
