#pragma once

#include <span>
#include <vector>

#include "archive/frame_archive.h"
#include "formats/pass_table.h"
#include "orbit/pass_predictor.h"

namespace quorvane {

// The frames the archive holds inside each predicted pass (oldest pass first, passes not
// overlapping): every frame received from the second of its rise to the second of its set,
// and the stations that heard them. One read of the archive's overview for all the passes.
ArchiveResult ReadPassFrames(FrameArchive& archive, std::span<const orbit::PredictedPass> passes,
                             std::vector<PassFrames>& frames);

}  // namespace quorvane
