#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "archive/frame_archive.h"
#include "capture/capture_loader.h"

namespace quorvane {

// Loads the archived frames of `range` into the state as a capture holding them would load:
// each frame as a text time tag with its reception time followed by its chunk, oldest first,
// through the same intake, so every output is byte for byte the capture's. `name` is the
// archive as messages show it. `proceed`, when given, is asked after every frame with the chunk
// bytes read so far (the window paints and shows progress there); false cancels the load
// (LoadStatus::Cancelled), keeping what was loaded. A range the archive reads short of its
// summaries stops the load as unreadable, the archive named damaged (see ReadRangeChecked).
LoadOutcome LoadArchiveRange(SharedState& state, FrameArchive& archive, const TimeRange& range,
                             const std::string& name, const LoaderHooks& hooks,
                             const std::function<bool(std::uint64_t bytesRead)>& proceed = {});

}  // namespace quorvane
