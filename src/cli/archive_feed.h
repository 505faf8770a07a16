#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "archive/archive_intake.h"
#include "archive/archive_opening.h"

namespace quorvane::cli {

// The decoder's side of adding to an archive: opens it, names the sources (capture file names,
// the TNC's HOST:PORT) and the station, and reports what was added or failed.
class ArchiveFeed {
 public:
  // Opens `name` for adding; false after a message when it cannot be.
  bool Open(const std::string& name, const std::string& station, std::FILE* messages);
  bool IsOpen() const { return intake_ != nullptr; }

  // Frames that follow come from the capture at `path` (named by its file name); frames without
  // a readable time tag get the file's modification time, so adding it again finds them.
  void StartCapture(const std::string& path);
  // Frames that follow come from a TNC.
  void StartTnc(const std::string& address, std::chrono::sys_seconds now);
  void AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                   const std::string& lastRxTime) {
    intake_->AcceptChunk(chunk, isTimeTag, lastRxTime);
  }
  ArchiveIntake& Intake() { return *intake_; }
  // Commits the rest; false after a message when any commit failed.
  bool Finish(std::FILE* messages);
  // ", 1200 frames archived, 0 already there"
  std::string SummaryText() const;

 private:
  std::string shownName_;
  std::unique_ptr<FrameArchive> archive_;
  std::unique_ptr<ArchiveIntake> intake_;
};

// The station's name when none is given: STATION in conf.ini (found as the window finds it), else
// the host name.
std::string DefaultStationName();

}  // namespace quorvane::cli
