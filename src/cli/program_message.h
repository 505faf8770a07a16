#pragma once

#include <cstdio>
#include <string_view>

namespace quorvane::cli {

// Writes "quorvane-decode: TEXT" and a line end to `to` and flushes it. File names, reasons and
// times in a message may carry bytes from anywhere, so the text is made terminal-safe here, once
// for every message of the program.
void PrintMessage(std::FILE* to, std::string_view text);

}  // namespace quorvane::cli
