#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/output_target.h"
#include "limits/limit_checker.h"

namespace quorvane::cli {

// The decoder's limits: --limits read before anything is written, every record checked as it
// is decoded, the state changes written to --alarms and, on a live link, each one told on
// standard error as it happens.
class LimitWatch {
 public:
  // Reads the limits file; false (its errors told) when it is refused. No file: nothing to do.
  // Values are written with the locale's decimal mark.
  bool Load(const std::string& limitsPath, char decimalMark, std::FILE* messages);
  // Opens the --alarms output and writes its header; false (the reason told) when it cannot.
  bool OpenAlarms(const std::string& alarmsPath, TemporaryFileRegistry* temporaries,
                  OutputPacing pacing);

  // Tells each change on standard error as it happens (live runs).
  void TellEachChange() { tellChanges_ = true; }
  void NoteRecord(FrameKind kind, int position, const TelemetryRecord& record);
  // Hands the alarms written so far on to their reader.
  void Flush();
  // Finishes the --alarms output; false (the reason told) when it could not be written.
  bool Finish(std::optional<std::chrono::steady_clock::time_point> drainUntil = std::nullopt);

  // ", N yellow and M red alarms" for the summary, or nothing without limits.
  std::string SummaryText() const;
  // A run that would end well ends with kExitRed once a channel entered a red state.
  int ExitStatus(int status) const;

 private:
  std::optional<LimitChecker> checker_;
  std::FILE* messages_ = nullptr;
  char decimalMark_ = '.';
  bool tellChanges_ = false;
  std::string alarmsPath_;
  StreamedOutput alarms_;
  std::vector<LimitChange> changes_;
  std::string line_;
};

}  // namespace quorvane::cli
