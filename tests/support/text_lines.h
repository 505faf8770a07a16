#pragma once

#include <string>
#include <vector>

namespace quorvane::testing {

// The lines of a written file, each without its CR LF; an unterminated last line shows up
// as it stands.
std::vector<std::string> SplitCrLfLines(const std::string& text);

}  // namespace quorvane::testing
