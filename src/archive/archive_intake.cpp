#include "archive/archive_intake.h"

#include "capture/frame_line.h"

namespace quorvane {

ArchiveIntake::ArchiveIntake(FrameArchive& archive, std::string station, std::size_t batchFrames,
                             std::size_t batchBytes)
    : archive_(archive),
      station_(std::move(station)),
      batchFrames_(std::max<std::size_t>(1, batchFrames)),
      batchBytes_(std::max<std::size_t>(1, batchBytes)) {}

bool ArchiveIntake::StartSource(std::string name, std::chrono::sys_seconds untaggedTime) {
  const bool committed = Commit();
  source_ = {std::move(name), station_};
  untaggedTime_ = untaggedTime;
  return committed;
}

void ArchiveIntake::AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                                const std::string& lastRxTime) {
  if (isTimeTag || !failure_.empty()) return;
  if (lastRxTime != tagText_) {
    tagText_ = lastRxTime;
    tagTime_ = ParseReceptionTime(tagText_);
  }
  pending_.push_back({tagTime_.value_or(untaggedTime_), bytes_.size(), chunk.size()});
  bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
  if (pending_.size() >= batchFrames_ || bytes_.size() >= batchBytes_) Commit();
}

bool ArchiveIntake::Commit() {
  if (!failure_.empty()) return false;
  if (pending_.empty()) return true;
  batch_.clear();
  for (const PendingFrame& frame : pending_) {
    const std::span<const std::uint8_t> chunk(bytes_.data() + frame.offset, frame.length);
    batch_.push_back({frame.rxTime, KindOfChunk(chunk), chunk});
  }
  const AddResult result = archive_.AddBatch(source_, batch_);
  pending_.clear();
  bytes_.clear();
  if (!result.ok) {
    failure_ = result.reason;
    return false;
  }
  added_ += result.added;
  alreadyThere_ += result.alreadyThere;
  return true;
}

}  // namespace quorvane
