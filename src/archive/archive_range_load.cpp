/*
 * Replays archived frames through a FrameIntake, the way a capture file would load.
 * ReadRangeChecked hands over each frame, which gets a text time tag of its reception time and
 * then its chunk. The proceed callback may cancel. A failed read ends the load as unreadable.
 */
#include "archive/archive_range_load.h"

#include "archive/checked_range_read.h"
#include "capture/frame_intake.h"
#include "capture/kiss_splitter.h"
#include "capture/time_tag_stamper.h"

namespace quorvane {

LoadOutcome LoadArchiveRange(SharedState& state, FrameArchive& archive, const TimeRange& range,
                             const std::string& name, const LoaderHooks& hooks,
                             const std::function<bool(std::uint64_t bytesRead)>& proceed) {
  FrameIntake intake(state, hooks);
  LoadOutcome outcome;
  outcome.path = name;
  const ArchiveResult read = ReadRangeChecked(archive, range, [&](const ArchivedFrame& frame) {
    // The tag comes first, so the chunk that follows is timed by it, as in a capture.
    intake.AcceptChunk(TextTimeTagChunk(frame.rxTime));
    // A chunk longer than kMaxPieceBytes is reported by its size alone.
    if (frame.chunk.size() > kMaxPieceBytes) {
      intake.AcceptOversizedChunk(frame.chunk.size());
    } else {
      intake.AcceptChunk(frame.chunk);
    }
    outcome.bytesRead += frame.chunk.size();
    // Not asked again once the intake has stopped on its own.
    if (!intake.Stopped() && proceed && !proceed(outcome.bytesRead)) {
      intake.Stop(LoadStatus::Cancelled);
    }
    return !intake.Stopped();
  });
  // A read that failed because the intake stopped (say, a cancel) keeps that status. Only other
  // failures mark the load unreadable.
  if (!read.ok && !intake.Stopped()) {
    intake.Stop(LoadStatus::Unreadable);
    outcome.reason = read.reason;
  }
  outcome.status = intake.status();
  outcome.counters = intake.counters();
  return outcome;
}

}  // namespace quorvane
