#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/frame_archive.h"

namespace quorvane {

// Gathers the frames a load takes (from LoaderHooks::onChunk) and adds them to an archive in
// batches, each one transaction. A batch is committed when it is full, when its source ends, and
// on request (live reception commits once a second), so a process killed midway keeps every
// batch committed before and memory holds one batch at most (kBatchFrames frames or
// kBatchBytes bytes, whichever comes first).
class ArchiveIntake {
 public:
  // Frames per transaction: large enough that commits cost little, small enough to stay a few
  // megabytes.
  static constexpr std::size_t kBatchFrames = 32768;
  // Frame bytes per transaction at most: a capture of frames as long as a chunk may be (tens of
  // kilobytes) would otherwise gather gigabytes before its frame count is reached.
  static constexpr std::size_t kBatchBytes = 16 << 20;

  ArchiveIntake(FrameArchive& archive, std::string station, std::size_t batchFrames = kBatchFrames,
                std::size_t batchBytes = kBatchBytes);

  // Finds the time of a source's frames without a time tag when the first of them comes (a
  // capture: the time the archive keeps for its bytes); nullopt, with the reason set, when it
  // has none.
  using UntaggedTimeLookup =
      std::function<std::optional<std::chrono::sys_seconds>(std::string& whyUnknown)>;

  // Frames from now on come from `name`; those without a time tag get `untaggedTime`. Without
  // one they are not archived but counted as frames of unknown time, as are frames after a time
  // tag that does not read: a frame is never filed at a time that is not its own. Commits what
  // the previous source left.
  bool StartSource(std::string name, std::optional<std::chrono::sys_seconds> untaggedTime);
  bool StartSourceFindingUntaggedTime(std::string name, UntaggedTimeLookup untaggedTime);
  // A chunk as the intake hands it on; `lastRxTime` is the reception time in effect.
  void AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                   const std::string& lastRxTime);
  // Commits the frames gathered so far; false once a commit failed (later frames are dropped).
  bool Commit();
  // The time frames without a readable time tag get from now on (live reception: the clock).
  void SetUntaggedTime(std::chrono::sys_seconds time) { untaggedTime_ = time; }

  long long Added() const { return added_; }
  // Frames not archived because their reception time is unknown.
  long long TimeUnknown() const { return timeUnknown_; }
  // "3 frames were not archived because their reception time is unknown; the first, chunk 5 of
  // "pass.kss", follows ..."; empty while there were none.
  std::string TimeUnknownText() const;
  long long AlreadyThere() const { return alreadyThere_; }
  // The reason of the first failed commit; empty while none failed.
  const std::string& Failure() const { return failure_; }

 private:
  struct PendingFrame {
    std::chrono::sys_seconds rxTime;
    std::size_t offset;
    std::size_t length;
  };

  FrameArchive& archive_;
  std::string station_;
  std::size_t batchFrames_;
  std::size_t batchBytes_;
  FrameSource source_;
  std::optional<std::chrono::sys_seconds> untaggedTime_;
  UntaggedTimeLookup untaggedLookup_;
  std::string whyUntaggedUnknown_;
  // Chunks of the current source so far, time tags included: where a frame sits in its capture.
  long long chunks_ = 0;
  // The time tag last read and what it gave, so a tag is parsed once.
  std::string tagText_;
  std::optional<std::chrono::sys_seconds> tagTime_;
  std::vector<std::uint8_t> bytes_;
  std::vector<PendingFrame> pending_;
  std::vector<ArchivedFrame> batch_;
  long long added_ = 0;
  long long alreadyThere_ = 0;
  long long timeUnknown_ = 0;
  std::string firstTimeUnknown_;
  std::string failure_;
};

}  // namespace quorvane
