#include "capture/capture_copy.h"

#include "capture/kiss_splitter.h"

namespace quorvane {
namespace {

void AppendEscaped(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out) {
  for (const std::uint8_t byte : chunk) {
    if (byte == kFend) {
      out.insert(out.end(), {kFesc, kTfend});
    } else if (byte == kFesc) {
      out.insert(out.end(), {kFesc, kTfesc});
    } else {
      out.push_back(byte);
    }
  }
  out.push_back(kFend);
}

}  // namespace

void AppendChunkToCapture(std::span<const std::uint8_t> chunk, bool isTimeTag,
                          std::string_view lastRxTime, std::vector<std::uint8_t>& capture) {
  if (!isTimeTag) {
    AppendEscaped(chunk, capture);
    return;
  }
  std::vector<std::uint8_t> tag{0x09};
  tag.insert(tag.end(), lastRxTime.begin(), lastRxTime.end());
  tag.push_back(0x0A);
  AppendEscaped(tag, capture);
}

}  // namespace quorvane
