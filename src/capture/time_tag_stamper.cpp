/*
 * Puts a text time tag in front of each frame chunk that does not directly follow a tag, passing
 * every chunk on to the next sink in order. tagPending_ records whether the chunk just passed on
 * was a tag; Forget clears it between links.
 */
#include "capture/time_tag_stamper.h"

#include <algorithm>

#include "capture/reception_time.h"

namespace quorvane {
namespace {

// What follows the time text in a stamped tag; it is never stored.
constexpr std::uint8_t kStampTrailingByte = 0x0A;

}  // namespace

ReceptionClock SystemReceptionClock() {
  return [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); };
}

std::vector<std::uint8_t> TextTimeTagChunk(std::chrono::sys_seconds time) {
  const std::string text = FormatReceptionTime(time);
  std::vector<std::uint8_t> chunk;
  // Room for the tag byte 9 and the trailing byte around the time text.
  chunk.reserve(text.size() + 2);
  chunk.push_back(9);
  chunk.insert(chunk.end(), text.begin(), text.end());
  chunk.push_back(kStampTrailingByte);
  return chunk;
}

TimeTagStamper::TimeTagStamper(ChunkSink& next, ReceptionClock clock)
    : next_(next), clock_(std::move(clock)) {}

void TimeTagStamper::AcceptChunk(std::span<const std::uint8_t> chunk) {
  if (IsTimeTagChunk(chunk)) {
    tagPending_ = true;
    next_.AcceptChunk(chunk);
    return;
  }
  // A frame right after a tag uses that tag; the flag is then cleared, so the next frame is
  // stamped unless another tag comes first.
  if (!tagPending_) {
    next_.AcceptChunk(TextTimeTagChunk(clock_()));
    ++stampsAdded_;
  }
  tagPending_ = false;
  next_.AcceptChunk(chunk);
}

void TimeTagStamper::AcceptOversizedChunk(std::size_t escapedLength) {
  next_.AcceptOversizedChunk(escapedLength);
}

}  // namespace quorvane
