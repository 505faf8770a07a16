#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "capture/chunk_sink.h"
#include "capture/time_tag_chunk.h"

namespace quorvane {

// The receiving machine's clock, in whole seconds of UTC.
using ReceptionClock = std::function<std::chrono::sys_seconds()>;
ReceptionClock SystemReceptionClock();

// 09, "YYYY-MM-DD HH:MM:SS" and one trailing byte: the time tag as captures store it. The
// trailing byte is there because the last byte of a chunk is never stored, so the time reads
// back whole.
std::vector<std::uint8_t> TextTimeTagChunk(std::chrono::sys_seconds time);

// Gives every frame a reception time where frames enter from a modem: a frame chunk that does
// not directly follow a time tag gets a text time tag with the clock's time, handed on right
// before it. Time tags that arrive (text or binary) are handed on as they come and hold for
// the one frame after them.
class TimeTagStamper : public ChunkSink {
 public:
  TimeTagStamper(ChunkSink& next, ReceptionClock clock);

  void AcceptChunk(std::span<const std::uint8_t> chunk) override;
  void AcceptOversizedChunk(std::size_t escapedLength) override;
  bool Stopped() const override { return next_.Stopped(); }

  // A time tag that came before a broken link does not hold for a frame of the next one.
  void Forget() { tagPending_ = false; }
  long long StampsAdded() const { return stampsAdded_; }

 private:
  ChunkSink& next_;
  ReceptionClock clock_;
  bool tagPending_ = false;
  long long stampsAdded_ = 0;
};

}  // namespace quorvane
