#pragma once

#include <string>
#include <string_view>

namespace quorvane {

struct WriteResult {
  bool ok = true;
  std::string reason;  // the system's reason when not ok
};

// Writes the bytes to a temporary file beside `path` and renames it over `path`, so a failed
// write never leaves a half-written file under the final name. A link is followed; a device or
// pipe (such as /dev/null) is written in place.
WriteResult WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace quorvane
