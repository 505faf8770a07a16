/*
 * Splits text at CR LF pairs. A final CR LF adds no empty line, a lone CR or LF stays inside its
 * line, and empty text gives no lines.
 */
#include "support/text_lines.h"

namespace quorvane::testing {

std::vector<std::string> SplitCrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace quorvane::testing
