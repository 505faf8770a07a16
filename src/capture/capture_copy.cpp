/*
 * Writes one chunk a load took into a KISS capture, keeping frames as they came and rebuilding
 * time tags as a text tag.
 */
#include "capture/capture_copy.h"

#include "capture/kiss_encoder.h"

namespace quorvane {
void AppendChunkToCapture(std::span<const std::uint8_t> chunk, bool isTimeTag,
                          std::string_view lastRxTime, std::vector<std::uint8_t>& capture) {
  if (!isTimeTag) {
    AppendKissFrame(chunk, capture);
    return;
  }
  // The tag is 0x09, the time text and 0x0A, framed as one KISS frame like any other chunk.
  std::vector<std::uint8_t> tag{0x09};
  tag.insert(tag.end(), lastRxTime.begin(), lastRxTime.end());
  tag.push_back(0x0A);
  AppendKissFrame(tag, capture);
}

}  // namespace quorvane
