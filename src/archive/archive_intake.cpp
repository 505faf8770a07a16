/*
 * Gathers accepted frame chunks into one flat byte buffer, with an offset, length and reception
 * time for each. Once enough frames or bytes have built up, it adds them to the archive in one
 * batch. Each frame takes its time from the tag in effect or, without one, from the source's
 * untagged time. That time is looked up at most once per source. Frames whose time is unknown are
 * counted, not stored. After the first failed commit, every later frame is dropped.
 */
#include "archive/archive_intake.h"

#include "capture/frame_line.h"

namespace quorvane {

// A limit of 0 becomes 1, so every frame then commits on its own.
ArchiveIntake::ArchiveIntake(FrameArchive& archive, std::string station, std::size_t batchFrames,
                             std::size_t batchBytes)
    : archive_(archive),
      station_(std::move(station)),
      batchFrames_(std::max<std::size_t>(1, batchFrames)),
      batchBytes_(std::max<std::size_t>(1, batchBytes)) {}

bool ArchiveIntake::StartSource(std::string name,
                                std::optional<std::chrono::sys_seconds> untaggedTime) {
  // A fixed time becomes a lookup that returns it, setting a reason when there is none.
  return StartSourceFindingUntaggedTime(std::move(name), [untaggedTime](std::string& whyUnknown) {
    if (!untaggedTime) whyUnknown = "nothing tells its reception time";
    return untaggedTime;
  });
}

bool ArchiveIntake::StartSourceFindingUntaggedTime(std::string name,
                                                   UntaggedTimeLookup untaggedTime) {
  // This commit runs before source_ changes, so the frames still pending are filed under the
  // source they came from.
  const bool committed = Commit();
  source_ = {std::move(name), station_};
  // A time set for the previous source, by lookup or SetUntaggedTime, must not carry over.
  untaggedTime_.reset();
  untaggedLookup_ = std::move(untaggedTime);
  whyUntaggedUnknown_.clear();
  chunks_ = 0;
  return committed;
}

void ArchiveIntake::AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                                const std::string& lastRxTime) {
  // Counted before any early return, so time tags and dropped chunks still move the chunk number
  // given in messages.
  ++chunks_;
  if (isTimeTag || !failure_.empty()) return;
  // Each tag is parsed only when its text changes. A tag that does not parse leaves tagTime_
  // empty.
  if (lastRxTime != tagText_) {
    tagText_ = lastRxTime;
    tagTime_ = ParseReceptionTime(tagText_);
  }
  const bool tagged = !lastRxTime.empty();
  // Looked up once per source, and only for a source that has untagged frames: a capture is
  // read a second time (for its digest) only then.
  if (!tagged && untaggedLookup_) {
    untaggedTime_ = untaggedLookup_(whyUntaggedUnknown_);
    untaggedLookup_ = nullptr;
  }
  const std::optional<std::chrono::sys_seconds> rxTime = tagged ? tagTime_ : untaggedTime_;
  if (!rxTime) {
    // The post-increment lets only the first unknown frame write the description.
    if (timeUnknown_++ == 0) {
      firstTimeUnknown_ = "the first, chunk " + std::to_string(chunks_) + " of \"" + source_.name +
                          "\", " +
                          (tagged ? "follows the time tag \"" + lastRxTime +
                                        "\", which does not read as a UTC time YYYY-MM-DD HH:MM:SS"
                                  : "has no time tag, and " + whyUntaggedUnknown_);
    }
    return;
  }
  // Only offsets are kept, because bytes_ may reallocate as it grows. Commit builds spans from
  // them once no more bytes come.
  pending_.push_back({*rxTime, bytes_.size(), chunk.size()});
  bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
  // For example, with the defaults a single 20 MiB chunk passes kBatchBytes and commits alone.
  if (pending_.size() >= batchFrames_ || bytes_.size() >= batchBytes_) Commit();
}

std::string ArchiveIntake::TimeUnknownText() const {
  if (timeUnknown_ == 0) return {};
  // For example, 1 gives "1 frame was ... its" and 3 gives "3 frames were ... their".
  const bool one = timeUnknown_ == 1;
  return std::to_string(timeUnknown_) + (one ? " frame was" : " frames were") +
         " not archived because " + (one ? "its" : "their") + " reception time is unknown; " +
         firstTimeUnknown_;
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
  // The buffers are cleared even when the add fails, so that batch's frames are dropped with it.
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
