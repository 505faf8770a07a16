#pragma once

#include <array>
#include <string>

#include "formats/telemetry_report.h"
#include "telemetry/shared_state.h"

namespace quorvane {

// The records that sit at one record position, kept as copies while the frames go by, so the
// position can be shown even when the tables keep no history (unlimited, streamed runs).
// Until a frame reaches the position its slot holds what a fresh table holds: zeros and empty
// texts.
class RecordsAtPosition {
 public:
  explicit RecordsAtPosition(int position) : position_(position) {}

  void Offer(FrameKind kind, int count, const TelemetryRecord& record);
  const TelemetryRecord& ShortRecord() const { return shortRecord_; }
  const TelemetryRecord& LongRecord() const { return longRecord_; }

 private:
  int position_;
  TelemetryRecord shortRecord_;
  TelemetryRecord longRecord_;
};

// The texts of the window's 91 value boxes. The boxes are emptied when a batch starts and show
// the record at the scroll position after every capture that loaded completely; a text-by-value
// channel holding an unlisted value leaves its box as it was.
class ScreenValues {
 public:
  // A null record (its table is empty) empties that table's boxes.
  void ShowRecords(const TelemetryRecord* shortRecord, const TelemetryRecord* longRecord,
                   char decimalMark);
  const std::string& Text(int channel) const {
    return texts_.at(static_cast<std::size_t>(channel));
  }
  std::array<ReportLine, kChannelCount> ReportLines() const;

 private:
  std::array<std::string, kChannelCount> texts_{};
};

}  // namespace quorvane
