#pragma once

#include <string>

#include "archive/frame_archive.h"
#include "capture/capture_loader.h"

namespace quorvane {

// Loads the archived frames of `range` into the state as a capture holding them would load:
// each frame as a text time tag with its reception time followed by its chunk, oldest first,
// through the same intake, so every output is byte for byte the capture's. `name` is the
// archive as messages show it.
LoadOutcome LoadArchiveRange(SharedState& state, FrameArchive& archive, const TimeRange& range,
                             const std::string& name, const LoaderHooks& hooks);

}  // namespace quorvane
