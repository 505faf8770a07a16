#pragma once

#include <string>
#include <string_view>

namespace quorvane::cli {

// Text for a terminal that may hold bytes from a capture or a file name: every control
// character is shown as "\xNN" so that it cannot move the cursor, clear the screen or set the
// title. Controls are the C0 range 00..1F, DEL (7F) and the C1 range: a stray byte 80..9F as
// 8-bit terminals read it, and the UTF-8 form C2 80..C2 9F as UTF-8 terminals read it. Other
// bytes, valid UTF-8 sequences and 8-bit text from A0 up, are left as they are.
std::string TerminalSafeText(std::string_view text);

}  // namespace quorvane::cli
