/*
 * Prefixes every program message with the program name and sends it, terminal-safe and flushed at
 * once, to the given stream.
 */
#include "cli/program_message.h"

#include <string>

#include "cli/decode_options.h"
#include "cli/terminal_text.h"

namespace quorvane::cli {

void PrintMessage(std::FILE* to, std::string_view text) {
  std::string line(kProgramName);
  line += ": ";
  line += TerminalSafeText(text);
  line += '\n';
  // One fwrite for the whole line keeps the prefix and the text together.
  std::fwrite(line.data(), 1, line.size(), to);
  std::fflush(to);
}

}  // namespace quorvane::cli
