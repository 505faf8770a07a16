#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "capture/reception_time.h"

namespace quorvane {

// The two text forms in which frames are passed around besides KISS captures.
enum class FrameListForm {
  // A SatNOGS DB export: "2026-11-02 06:14:09|86A4...||Station_7-JO62", the reception time in
  // UTC, the frame in hexadecimal, then further "|" fields that may be empty.
  Satnogs,
  // One frame per line in hexadecimal, with or without blanks between the bytes.
  Hex,
};

enum class FrameLineKind { Frame, Blank, Unreadable };

// One line read. `frame` keeps its capacity from line to line.
struct FrameLine {
  FrameLineKind kind = FrameLineKind::Blank;
  // SatNOGS lines only.
  std::optional<std::chrono::sys_seconds> rxTime;
  std::vector<std::uint8_t> frame;
};

// Frame lists end their lines with LF, CR LF or CR alone (old Mac editors, some web exports),
// also mixed in one file: every CR and every LF ends a line. Readers that number lines count
// CR LF as one line end.
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The first line end in [from, end), or `end`.
const char* FindLineEnd(const char* from, const char* end);

// Reads one line, without or with its line end. Blanks around the line are ignored; a line of
// blanks alone is Blank.
void ParseFrameLine(FrameListForm form, std::string_view line, FrameLine& parsed);

// Hexadecimal bytes, digits of either case, with blanks allowed only between whole bytes.
// Appends to `out`; false (with `out` in an unspecified state) when a digit is not hex, a run of
// digits is odd, or there is no byte at all.
bool ParseHexBytes(std::string_view text, std::vector<std::uint8_t>& out);

// A line that names columns or the file rather than holding a frame: printable text that does
// not start with a digit and holds a letter that no hexadecimal number holds. Only the first
// kMaxHeaderLines non-blank lines of a file, before its first frame, may be such lines.
bool IsHeaderLine(std::string_view line);
inline constexpr int kMaxHeaderLines = 4;

}  // namespace quorvane
