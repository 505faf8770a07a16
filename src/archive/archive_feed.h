#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "archive/archive_intake.h"
#include "archive/archive_opening.h"
#include "formats/config_places.h"

namespace quorvane {

// Live reception commits a frame at most this long after it arrived: a crash loses at most this
// much of the archive (the recording keeps everything), and a busy pass costs one transaction a
// second rather than one a frame.
inline constexpr std::chrono::seconds kLiveCommitInterval{1};

// The station's name when none is given: the host name ("unknown" when it has none).
std::string DefaultStationName();
// The station kept with every frame added: the name given (`--station`, `STATION` in conf.ini)
// unless it is empty, otherwise the host name.
std::string ChooseStationName(const std::string& given);
// The same for the decoder: `--station` when given, else STATION of the conf.ini found in
// `places`, else the host name.
std::string ChooseStationName(const std::string& given, const ConfigPlaces& places);
// Why the name ChooseStationName would choose cannot name a station, naming where it came from
// (--station, STATION in which conf.ini, the host name); empty when it can.
std::string StationNameRefusal(const std::string& given, const ConfigPlaces& places);

// Opens `name` for adding, as every add does: an archive that does not exist yet is created, and
// so is the default archive's folder. Null when it cannot be added to (missing folder, not an
// archive, damaged, newer schema, locked past the busy timeout, server down) or when `station`
// (as given, before the default is chosen) is not a name of one line: `problem` names it and
// says why.
std::unique_ptr<FrameArchive> OpenArchiveForAdding(const std::string& name,
                                                   const std::string& station,
                                                   std::string& problem);

// The side of both front ends that adds captures to an archive: opens it, names the sources
// (capture file names, the TNC's HOST:PORT) and the station, commits in batches and says what
// was added or what failed. Plain C++, used from one thread at a time. Live reception adds
// through LiveArchiveWriter.
class ArchiveFeed {
 public:
  // Opens `name` for adding (OpenArchiveForAdding); false when it cannot be added to: Problem()
  // names it and says why.
  bool Open(const std::string& name, const std::string& station);
  bool IsOpen() const { return intake_ != nullptr; }

  // Frames that follow come from the capture at `path` (named by its file name); frames without
  // a readable time tag get the file's modification time, so adding it again finds them.
  void StartCapture(const std::string& path);
  void AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                   const std::string& lastRxTime) {
    intake_->AcceptChunk(chunk, isTimeTag, lastRxTime);
  }
  ArchiveIntake& Intake() { return *intake_; }

  // Commits now; false once a commit failed.
  bool Commit();
  // Commits the rest; false when any commit failed (Problem() says so).
  bool Finish() { return Commit(); }
  // Closes the archive (without committing); the counts and Problem() stay.
  void Close();

  long long Added() const { return intake_ ? intake_->Added() : closedAdded_; }
  long long AlreadyThere() const { return intake_ ? intake_->AlreadyThere() : closedAlreadyThere_; }
  // "1200 frames archived, 0 already there"
  std::string CountsText() const;
  // Why the archive cannot be opened or written, naming it; empty while nothing failed.
  std::string Problem() const;

 private:
  std::string shownName_;
  std::string openProblem_;
  std::unique_ptr<FrameArchive> archive_;
  std::unique_ptr<ArchiveIntake> intake_;
  // What the intake had when the archive was closed.
  long long closedAdded_ = 0;
  long long closedAlreadyThere_ = 0;
  std::string closedFailure_;
};

// "1200 frames archived, 0 already there": the counts as both front ends say them.
std::string ArchiveCountsText(long long added, long long alreadyThere);

}  // namespace quorvane
