#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::app {

// What the window program answers without opening a window: --help and --version print and end
// with 0, and a start without a display that answers (none named, or an X server that is not
// there) ends with one line on how to go on. None: the window is to open. Decided before Qt is
// started, since Qt aborts the process when it finds no display.
std::optional<int> AnswerWithoutWindow(int argc, char* argv[], std::FILE* out, std::FILE* err);

// The captures named on the command line once Qt has taken its own options out of it; an
// option that neither knows is refused with a message and exit status 2, never opened as a file
// of that name. "--" ends the options.
struct NamedCaptures {
  std::vector<std::string> captures;
  std::optional<int> refused;
};
NamedCaptures CapturesNamed(int argc, char* argv[], std::FILE* err);

}  // namespace quorvane::app
