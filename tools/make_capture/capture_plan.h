#pragma once

#include <chrono>

#include "make_capture/kiss_writer.h"

namespace quorvane::tools {

struct CaptureTally {
  long long timeTags = 0;
  long long shortFrames = 0;
  long long longFrames = 0;
  long long otherFrames = 0;
};

// A pass of about twelve minutes as the sample capture holds it: a frame every two seconds,
// two long frames for every short one, a text beacon now and then, each frame behind a text
// time tag.
CaptureTally WriteSamplePass(KissWriter& writer);

// A long recording for throughput measurements: one long frame a second, a short frame every
// tenth second and a beacon every fiftieth, until `longFrames` long frames are written or the
// stream reaches `minimumBytes` (a limit of 0 is no limit; at least one must be set).
CaptureTally WriteBulkCapture(KissWriter& writer, long long longFrames, long long minimumBytes);

// The decoder's worst everyday load: nothing but long frames, each behind a text time tag,
// every field at random, with the same limits as WriteBulkCapture.
CaptureTally WriteRandomLongCapture(KissWriter& writer, long long longFrames,
                                    long long minimumBytes);

// The time the sample pass starts.
std::chrono::sys_seconds PassStart();

}  // namespace quorvane::tools
