#include "capture/input_format.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvane {
namespace {

constexpr std::array<std::pair<std::string_view, InputFormat>, 4> kFormatNames{{
    {"auto", InputFormat::Auto},
    {"kiss", InputFormat::Kiss},
    {"satnogs", InputFormat::Satnogs},
    {"hex", InputFormat::Hex},
}};

// KISS frames begin with a frame end (C0) and a command byte below 0x10 (data, parameters or a
// time tag on port 0): a pair that text, UTF-8 or Latin-1, does not hold but for a line end.
long long CountKissFrameStarts(std::span<const std::uint8_t> head) {
  long long starts = 0;
  for (std::size_t i = 0; i + 1 < head.size(); ++i) {
    const std::uint8_t next = head[i + 1];
    if (head[i] == 0xC0 && next < 0x10 && !IsLineEnd(static_cast<char>(next))) ++starts;
  }
  return starts;
}

}  // namespace

InputFormat DetectInputFormat(std::span<const std::uint8_t> head, bool wholeFile) {
  const char* cursor = reinterpret_cast<const char*>(head.data());
  const char* const end = cursor + head.size();
  FrameLine parsed;
  int headerLines = 0;
  // Lines with content after the header lines, and those of them that read in each form.
  long long judged = 0;
  long long satnogsLines = 0;
  long long hexLines = 0;
  while (cursor != end) {
    const char* lineEnd = FindLineEnd(cursor, end);
    // A line cut off by the end of the probe cannot be judged.
    if (lineEnd == end && !wholeFile) break;
    const std::string_view line(cursor, static_cast<std::size_t>(lineEnd - cursor));
    cursor = lineEnd == end ? end : lineEnd + 1;

    ParseFrameLine(FrameListForm::Satnogs, line, parsed);
    if (parsed.kind == FrameLineKind::Blank) continue;
    const bool satnogs = parsed.kind == FrameLineKind::Frame;
    ParseFrameLine(FrameListForm::Hex, line, parsed);
    const bool hex = parsed.kind == FrameLineKind::Frame;
    if (!satnogs && !hex && judged == 0 && headerLines < kMaxHeaderLines && IsHeaderLine(line)) {
      ++headerLines;
      continue;
    }
    ++judged;
    satnogsLines += satnogs;
    hexLines += hex;
  }
  // A frame list is text of which most lines read; every KISS frame in the probe counts
  // against it as a line that does not.
  const long long against = judged + CountKissFrameStarts(head);
  if (2 * satnogsLines > against) return InputFormat::Satnogs;
  if (2 * hexLines > against) return InputFormat::Hex;
  return InputFormat::Kiss;
}

bool LooksLikeUtf16Text(std::span<const std::uint8_t> head) {
  if (head.size() < 2) return false;
  if ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)) return true;
  // Without a mark: ASCII text in UTF-16 has a NUL in every pair on one side, a KISS capture
  // now and then on either.
  const std::size_t pairs = std::min<std::size_t>(head.size() / 2, 512);
  std::size_t nulFirst = 0;
  std::size_t nulSecond = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    nulFirst += head[2 * i] == 0 && head[2 * i + 1] != 0;
    nulSecond += head[2 * i] != 0 && head[2 * i + 1] == 0;
  }
  return 4 * std::max(nulFirst, nulSecond) >= 3 * pairs;
}

std::optional<FrameListForm> FrameListFormOf(InputFormat format) {
  switch (format) {
    case InputFormat::Satnogs:
      return FrameListForm::Satnogs;
    case InputFormat::Hex:
      return FrameListForm::Hex;
    case InputFormat::Auto:
    case InputFormat::Kiss:
      break;
  }
  return std::nullopt;
}

std::optional<InputFormat> InputFormatFromName(std::string_view name) {
  const auto found = std::find_if(kFormatNames.begin(), kFormatNames.end(),
                                  [name](const auto& entry) { return entry.first == name; });
  if (found == kFormatNames.end()) return std::nullopt;
  return found->second;
}

}  // namespace quorvane
