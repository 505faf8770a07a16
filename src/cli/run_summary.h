#pragma once

#include <string>

#include "capture/capture_loader.h"

namespace quorvane::cli {

// The warning for a file that held pieces too long to be frames, naming the file.
std::string DescribeOversizedChunks(const LoadOutcome& outcome);

// What a run reports on standard error when it ends: how much it read and the time span of the
// records it decoded, what frame lists left out (repeated frames, unreadable lines) and why a
// file gave no frame.
// Oversized chunks, repeated frames and unreadable lines are counted only when there were some,
// so the line of an ordinary capture stays as it was. The time span is capture text and shown
// terminal-safe.
class RunSummary {
 public:
  explicit RunSummary(std::size_t filesGiven) : filesGiven_(filesGiven) {}

  void AddFile(const LoadOutcome& outcome);
  // Every decoded record passes here, in decoding order.
  void NoteRecord(const std::string& rxTime);
  // What adding to an archive gave (", N frames archived, M already there"), ending the line.
  void NoteArchive(std::string text) { archiveText_ = std::move(text); }
  // What the limits found (", N yellow and M red alarms"), after everything else.
  void NoteAlarms(std::string text) { alarmsText_ = std::move(text); }
  std::string Line() const;
  // The counts, the time span and the notes of Line, each after ", ".
  std::string Totals() const;
  // False once a file that is not empty gave no frame at all: the run then fails, so that a
  // script never takes an empty result for a good one.
  bool EveryFileGaveFrames() const { return noFrames_ == NoFrameCause::None; }
  // Why the first such file gave none, naming it: "\"FILE\": no frame read: ...".
  std::string NoFramesText() const;

 private:
  std::size_t filesGiven_;
  std::size_t filesLoaded_ = 0;
  LoadCounters totals_;
  long long records_ = 0;
  std::string firstRxTime_;
  std::string lastRxTime_;
  // The file that holds the first unreadable line.
  std::string firstUnreadableFile_;
  // The first file that gave no frame, and why.
  NoFrameCause noFrames_ = NoFrameCause::None;
  std::string noFramesFile_;
  std::string archiveText_;
  std::string alarmsText_;
};

}  // namespace quorvane::cli
