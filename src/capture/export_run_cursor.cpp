/*
 * Reads one time run of a SatNOGS export again, through a line reader limited to the run's byte
 * range, and hands out its frames oldest first. An ascending run passes each frame line straight
 * on and checks that times never go back. A descending run is read from its end: one second's
 * frames are gathered, then handed out in reverse. Any departure from what the run recorded ends
 * the read with the message that the file changed. That covers more or fewer frames, time moving
 * the wrong way, or a second outside the recorded bounds.
 */
#include "capture/export_run_cursor.h"

namespace quorvane {
namespace {

constexpr const char* kChanged = "the file changed while it was loaded";

}  // namespace

ExportRunCursor::ExportRunCursor(std::FILE* file, const TimeRun& run)
    : lines_(file, run.begin, run.end, run.order == RunOrder::Descending), run_(run) {}

bool ExportRunCursor::Next(TimedFrame& frame, std::string& failure) {
  return run_.order == RunOrder::Descending ? NextDescending(frame, failure)
                                            : NextAscending(frame, failure);
}

// Lines that are not frames, and overlong lines, are skipped. Each break out of the switch means
// the frame count no longer matches the run and falls through to the changed-file failure.
ExportRunCursor::Got ExportRunCursor::ReadFrame(std::string& failure) {
  std::string_view line;
  for (;;) {
    switch (lines_.Next(line)) {
      case LineRead::Line:
        ParseFrameLine(FrameListForm::Satnogs, line, parsed_);
        if (parsed_.kind != FrameLineKind::Frame) continue;
        if (++framesRead_ > run_.frames) break;
        return Got::Frame;
      case LineRead::Overlong:
        continue;
      case LineRead::End:
        // An end reached before all of the run's frames were counted means the file lost frames.
        if (framesRead_ != run_.frames) break;
        return Got::End;
      case LineRead::Failed:
        failure = "the file could not be read again";
        return Got::Failed;
    }
    failure = kChanged;
    return Got::Failed;
  }
}

bool ExportRunCursor::NextAscending(TimedFrame& frame, std::string& failure) {
  if (ReadFrame(failure) != Got::Frame) return false;
  if (anyHandedOut_ && *parsed_.rxTime < last_) {
    failure = kChanged;
    return false;
  }
  anyHandedOut_ = true;
  last_ = *parsed_.rxTime;
  frame = {last_, parsed_.frame};
  return true;
}

bool ExportRunCursor::NextDescending(TimedFrame& frame, std::string& failure) {
  if (groupLeft_ == 0 && !GatherSecond(failure)) return false;
  // groupLeft_ counts down, so the frame gathered last, which is the earliest in file order, goes
  // out first.
  const auto [offset, length] = group_[--groupLeft_];
  frame = {groupTime_, std::span(groupBytes_).subspan(offset, length)};
  return true;
}

// Read backwards, a second's frames come last in the file first; the line after them in
// reading order, of a later second, waits as the next second's first frame.
bool ExportRunCursor::GatherSecond(std::string& failure) {
  if (!hasPending_) {
    if (ReadFrame(failure) != Got::Frame) return false;
    pendingTime_ = *parsed_.rxTime;
    pending_.assign(parsed_.frame.begin(), parsed_.frame.end());
  }
  groupTime_ = pendingTime_;
  groupBytes_.clear();
  group_.clear();
  AddToGroup(pending_);
  hasPending_ = false;
  for (;;) {
    const Got got = ReadFrame(failure);
    if (got == Got::Failed) return false;
    if (got == Got::End) break;
    // Frames of the same second join the group. An earlier second, met while reading backwards,
    // contradicts the run's recorded order.
    if (*parsed_.rxTime == groupTime_) {
      if (!AddToGroup(parsed_.frame)) {
        failure = kChanged;
        return false;
      }
      continue;
    }
    if (*parsed_.rxTime < groupTime_) {
      failure = kChanged;
      return false;
    }
    // A later second ends the group, and its first frame is held for the next call.
    hasPending_ = true;
    pendingTime_ = *parsed_.rxTime;
    pending_.assign(parsed_.frame.begin(), parsed_.frame.end());
    break;
  }
  groupLeft_ = group_.size();
  return true;
}

bool ExportRunCursor::AddToGroup(std::span<const std::uint8_t> bytes) {
  // The first frame of a second may be of any length; the run's builder bounded the rest.
  if (!group_.empty() && (group_.size() >= kMaxSecondGroupFrames ||
                          groupBytes_.size() + bytes.size() > kMaxSecondGroupBytes)) {
    return false;
  }
  group_.emplace_back(groupBytes_.size(), bytes.size());
  groupBytes_.insert(groupBytes_.end(), bytes.begin(), bytes.end());
  return true;
}

}  // namespace quorvane
