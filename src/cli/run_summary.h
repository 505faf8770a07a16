#pragma once

#include <string>

#include "capture/capture_loader.h"

namespace quorvane::cli {

// What a run reports on standard error when it ends: how much it read, the time span of the
// records it decoded, and what frame lists left out (repeated frames, unreadable lines).
class RunSummary {
 public:
  explicit RunSummary(std::size_t filesGiven) : filesGiven_(filesGiven) {}

  void AddFile(const LoadOutcome& outcome);
  // Every decoded record passes here, in decoding order.
  void NoteRecord(const std::string& rxTime);
  std::string Line() const;
  // The counts, the time span and the notes of Line, each after ", ".
  std::string Totals() const;

 private:
  std::size_t filesGiven_;
  std::size_t filesLoaded_ = 0;
  LoadCounters totals_;
  long long records_ = 0;
  std::string firstRxTime_;
  std::string lastRxTime_;
  // The file that holds the first unreadable line.
  std::string firstUnreadableFile_;
};

}  // namespace quorvane::cli
