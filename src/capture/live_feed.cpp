#include "capture/live_feed.h"

namespace quorvane {

LiveFeed::LiveFeed(SharedState& state, CaptureRecording& recording, LoaderHooks hooks,
                   ReceptionClock clock)
    : intake_(state, std::move(hooks), FullTablePolicy::SkipsKind),
      recorder_(recording, intake_),
      stamper_(recorder_, std::move(clock)),
      deframer_(stamper_) {}

void LiveFeed::Feed(std::span<const std::uint8_t> bytes) { deframer_.Feed(bytes); }

void LiveFeed::ConnectionLost() {
  deframer_.DropUnfinished();
  stamper_.Forget();
}

void LiveFeed::RecordingSink::AcceptChunk(std::span<const std::uint8_t> chunk) {
  // A chunk is shown only once it is in the file, so the recording, reopened, gives what the
  // live view showed.
  if (!recording.Append(chunk)) return;
  if (!IsTimeTagChunk(chunk)) ++framesReceived;
  next.AcceptChunk(chunk);
}

void LiveFeed::RecordingSink::AcceptOversizedChunk(std::size_t escapedLength) {
  next.AcceptOversizedChunk(escapedLength);
}

}  // namespace quorvane
