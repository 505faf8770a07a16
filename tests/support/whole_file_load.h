#pragma once

#include <string>

#include "capture/capture_loader.h"

namespace quorvane::testing {

// A capture file loaded in one call, block after block, as the front ends load it with their
// progress between the blocks.
inline LoadOutcome LoadWholeFile(SharedState& state, const std::string& path,
                                 const LoaderHooks& hooks, InputFormat format = InputFormat::Auto) {
  CaptureFileLoad load(state, path, hooks, format);
  while (load.Step()) {
  }
  return load.Finish();
}

}  // namespace quorvane::testing
