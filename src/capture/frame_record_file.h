#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "capture/frame_run_cursor.h"
#include "capture/time_run.h"

namespace quorvane {

// Frames that a merge pass writes to a scratch file, each as a record: the reception time in
// seconds (8 bytes), the frame's length (4 bytes) and the frame, in the machine's byte order.
bool AppendFrameRecord(std::FILE* file, const TimedFrame& frame);

// One run of such records read forwards through a window of its own.
class FrameRecordCursor : public FrameRunCursor {
 public:
  FrameRecordCursor(std::FILE* file, const TimeRun& run);
  bool Next(TimedFrame& frame, std::string& failure) override;

 private:
  // Makes `count` bytes from head_ on available in the window.
  bool Hold(std::size_t count);

  std::FILE* file_;
  std::uint64_t next_;
  std::uint64_t end_;
  std::uint64_t framesLeft_;
  std::unique_ptr<std::uint8_t[]> window_;
  std::size_t capacity_;
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
};

}  // namespace quorvane
