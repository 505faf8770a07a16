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

}  // namespace

InputFormat DetectInputFormat(std::span<const std::uint8_t> head, bool wholeFile) {
  const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  FrameLine parsed;
  bool headerSeen = false;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // A line cut off by the end of the probe cannot be judged.
    if (end == std::string_view::npos && !wholeFile) return InputFormat::Kiss;
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;

    ParseFrameLine(FrameListForm::Satnogs, line, parsed);
    if (parsed.kind == FrameLineKind::Blank) continue;
    if (parsed.kind == FrameLineKind::Frame) return InputFormat::Satnogs;
    ParseFrameLine(FrameListForm::Hex, line, parsed);
    if (parsed.kind == FrameLineKind::Frame) return InputFormat::Hex;
    if (headerSeen || !IsHeaderLine(line)) return InputFormat::Kiss;
    headerSeen = true;
  }
  return InputFormat::Kiss;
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
