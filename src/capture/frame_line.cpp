/*
 * Reads frame list text: FindLineEnd splits lines, ParseFrameLine trims one and reads its SatNOGS
 * time and first field, or its whole hex text, into the reused FrameLine through ParseHexBytes,
 * and IsHeaderLine tells column-name lines from frames.
 */
#include "capture/frame_line.h"

#include <algorithm>
#include <cstring>

namespace quorvane {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseHexBytes(std::string_view text, std::vector<std::uint8_t>& out) {
  const std::size_t before = out.size();
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '\t') {
      ++at;
      continue;
    }
    // A lone last digit fails here and a digit followed by a blank fails below, so '0A 41' gives
    // two bytes while '0 A' is unreadable.
    if (at + 1 >= text.size()) return false;
    const int high = HexDigitValue(text[at]);
    const int low = HexDigitValue(text[at + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    at += 2;
  }
  return out.size() > before;
}

const char* FindLineEnd(const char* from, const char* end) {
  // memchr is much faster than a loop over both bytes; CR is rare in most files.
  const void* lf = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
  const char* lineFeed = lf ? static_cast<const char*>(lf) : end;
  // CR is searched only before the first LF, so in 'AB\r\nCD' the CR at offset 2 is returned and
  // the LF after it is left to the caller.
  const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(lineFeed - from));
  return cr ? static_cast<const char*>(cr) : lineFeed;
}

void ParseFrameLine(FrameListForm form, std::string_view line, FrameLine& parsed) {
  parsed.rxTime.reset();
  parsed.frame.clear();
  line = TrimBlanks(line);
  if (line.empty()) {
    parsed.kind = FrameLineKind::Blank;
    return;
  }
  parsed.kind = FrameLineKind::Unreadable;
  std::string_view hex = line;
  if (form == FrameListForm::Satnogs) {
    // The time must fill exactly kReceptionTimeLength characters and be followed by '|'; otherwise
    // the line stays Unreadable.
    if (line.size() <= kReceptionTimeLength || line[kReceptionTimeLength] != '|') return;
    const auto rxTime = ParseReceptionTime(line.substr(0, kReceptionTimeLength));
    if (!rxTime) return;
    hex = line.substr(kReceptionTimeLength + 1);
    // Only the field up to the next '|' is read as hex; the fields after it are ignored.
    hex = TrimBlanks(hex.substr(0, hex.find('|')));
    parsed.rxTime = rxTime;
  }
  if (!ParseHexBytes(hex, parsed.frame)) {
    parsed.rxTime.reset();
    parsed.frame.clear();
    return;
  }
  parsed.kind = FrameLineKind::Frame;
}

bool IsHeaderLine(std::string_view line) {
  line = TrimBlanks(line);
  // Frame lines, readable or not, start with a digit of their time or their first byte.
  if (line.empty() || (line.front() >= '0' && line.front() <= '9')) return false;
  const bool printable = std::all_of(line.begin(), line.end(),
                                     [](char c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; });
  const bool namesSomething = std::any_of(line.begin(), line.end(), [](char c) {
    // Bit 5 folds A to Z onto a to z; g to z never occur in hex, so 'rx_time|frame' passes and
    // 'ABCDEF' does not.
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'g' && lower <= 'z';
  });
  return printable && namesSomething;
}

}  // namespace quorvane
