/*
 * Summary defaults that report no summaries, and a time span taken from the oldest-first overview.
 */
#include "archive/frame_archive.h"

namespace quorvane {

ArchiveResult FrameArchive::ReadSummaries(const SummaryRange&,
                                          const std::function<void(const SummaryRow&)>&) {
  return {false, "the archive keeps no summaries"};
}

ArchiveResult FrameArchive::RebuildSummaries() { return {false, "the archive keeps no summaries"}; }

ArchiveResult FrameArchive::ReadTimeSpan(std::optional<ArchiveTimeSpan>& span) {
  span.reset();
  return ReadOverview([&](const FrameOverview& frame) {
    // The first frame sets both ends; later ones move only the last.
    if (!span) span = ArchiveTimeSpan{frame.rxTime, frame.rxTime};
    span->last = frame.rxTime;
  });
}

}  // namespace quorvane
