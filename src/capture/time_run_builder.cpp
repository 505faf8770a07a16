#include "capture/time_run_builder.h"

namespace quorvane {

// A Flat run gets its direction from the first time that differs. A Rising run takes equal or
// later times. A Falling run takes earlier times, and equal ones only while the second's group has
// room. Any other line finishes the run and starts a new one with itself.
bool TimeRunBuilder::Add(std::chrono::sys_seconds time, std::uint64_t begin, std::uint64_t end,
                         std::size_t frameBytes, std::string& failure) {
  switch (trend_) {
    case Trend::None:
      Start(time, begin, end, frameBytes);
      return true;
    case Trend::Flat:
      // Frames of one second alone: a group too large to gather is read forwards instead.
      if (time == last_ && !SecondGroupHasRoom(frameBytes)) trend_ = Trend::Rising;
      if (time > last_) trend_ = Trend::Rising;
      if (time < last_) trend_ = Trend::Falling;
      Extend(time, end, frameBytes, time == last_);
      return true;
    case Trend::Rising:
      if (time >= last_) {
        Extend(time, end, frameBytes, time == last_);
        return true;
      }
      break;
    case Trend::Falling:
      // Example: with 1024 frames of one second already gathered, a 1025th fails
      // SecondGroupHasRoom, so the falling run ends and that frame starts a run of its own.
      if (time < last_ || (time == last_ && SecondGroupHasRoom(frameBytes))) {
        Extend(time, end, frameBytes, time == last_);
        return true;
      }
      break;
  }
  if (!Finish(failure)) return false;
  Start(time, begin, end, frameBytes);
  return true;
}

bool TimeRunBuilder::Finish(std::string& failure) {
  if (trend_ == Trend::None) return true;
  // A run that stayed Flat holds frames of one second only and is read forwards, as ascending.
  run_.order = trend_ == Trend::Falling ? RunOrder::Descending : RunOrder::Ascending;
  trend_ = Trend::None;
  return table_.Append(run_, failure);
}

void TimeRunBuilder::Start(std::chrono::sys_seconds time, std::uint64_t begin, std::uint64_t end,
                           std::size_t frameBytes) {
  trend_ = Trend::Flat;
  run_ = TimeRun{begin, end, 1, RunOrder::Ascending};
  last_ = time;
  groupFrames_ = 1;
  groupBytes_ = frameBytes;
}

void TimeRunBuilder::Extend(std::chrono::sys_seconds time, std::uint64_t end,
                            std::size_t frameBytes, bool sameSecond) {
  run_.end = end;
  ++run_.frames;
  last_ = time;
  // A frame of a new second starts the group count afresh, with only itself.
  groupFrames_ = sameSecond ? groupFrames_ + 1 : 1;
  groupBytes_ = sameSecond ? groupBytes_ + frameBytes : frameBytes;
}

bool TimeRunBuilder::SecondGroupHasRoom(std::size_t frameBytes) const {
  return groupFrames_ < kMaxSecondGroupFrames && groupBytes_ + frameBytes <= kMaxSecondGroupBytes;
}

}  // namespace quorvane
