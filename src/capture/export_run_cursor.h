#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "capture/frame_line.h"
#include "capture/frame_run_cursor.h"
#include "capture/range_line_reader.h"
#include "capture/time_run.h"

namespace quorvane {

// One run of a SatNOGS export read again, oldest frame first: an ascending run forwards, a
// descending one backwards, a second at a time so that the frames of one second keep their
// file order. It holds one second's frames, never the run's.
class ExportRunCursor : public FrameRunCursor {
 public:
  ExportRunCursor(std::FILE* file, const TimeRun& run);
  bool Next(TimedFrame& frame, std::string& failure) override;

 private:
  enum class Got { Frame, End, Failed };

  // The next frame line in reading order, into parsed_.
  Got ReadFrame(std::string& failure);
  bool NextAscending(TimedFrame& frame, std::string& failure);
  bool NextDescending(TimedFrame& frame, std::string& failure);
  bool GatherSecond(std::string& failure);
  bool AddToGroup(std::span<const std::uint8_t> bytes);

  RangeLineReader lines_;
  TimeRun run_;
  FrameLine parsed_;
  std::uint64_t framesRead_ = 0;
  bool anyHandedOut_ = false;
  std::chrono::sys_seconds last_{};
  // Descending runs: the second being handed out, in reading order (its last frame first in
  // the file), as offset and length in groupBytes_; then the first frame of the next second.
  std::chrono::sys_seconds groupTime_{};
  std::vector<std::uint8_t> groupBytes_;
  std::vector<std::pair<std::size_t, std::size_t>> group_;
  std::size_t groupLeft_ = 0;
  bool hasPending_ = false;
  std::chrono::sys_seconds pendingTime_{};
  std::vector<std::uint8_t> pending_;
};

}  // namespace quorvane
