#pragma once

#include <functional>

#include "archive/frame_archive.h"

namespace quorvane {

// Hands the frames of `range` to `visit` as FrameArchive::ReadRange does, and fails the read
// when frames were left out. A store can read short without any error of its database (a
// damaged index page skips the rows it pointed to), so while the archive keeps current
// summaries, the frames read of each bucket the range holds whole are counted against the
// frames its summary counts; fewer read than counted is damage. The summaries are read before
// the frames: a batch added in between only adds frames, never makes a healthy archive look
// short. Memory stays bounded: a long range is compared by hours or days instead of minutes.
ArchiveResult ReadRangeChecked(FrameArchive& archive, const TimeRange& range,
                               const std::function<bool(const ArchivedFrame&)>& visit);

}  // namespace quorvane
