#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace quorvane {

struct TimedFrame {
  std::chrono::sys_seconds rxTime{};
  std::span<const std::uint8_t> bytes;
};

// Reads one run of frames oldest first; frames of the same second come in the order the run's
// file holds them.
class FrameRunCursor {
 public:
  virtual ~FrameRunCursor() = default;
  // The next frame, valid until the next call; false at the end of the run, or with `failure`
  // set when the file cannot be read or no longer holds what the run said.
  virtual bool Next(TimedFrame& frame, std::string& failure) = 0;
};

}  // namespace quorvane
