#pragma once

#include <cstdio>
#include <optional>

namespace quorvane::app {

// What the window program answers without opening a window: --help and --version print and end
// with 0, and a start without any display ends with one line on how to go on. None: the window
// is to open. Decided before Qt is started, since Qt aborts the process when it finds no display.
std::optional<int> AnswerWithoutWindow(int argc, char* argv[], std::FILE* out, std::FILE* err);

}  // namespace quorvane::app
