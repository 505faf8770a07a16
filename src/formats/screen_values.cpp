/*
 * Keeps copies of the records at one position and the value-box texts built from them. ShowRecords
 * picks, for each channel, the record of that channel's frame kind. ReportLines pairs those texts
 * with the catalogue's unit texts for the report.
 */
#include "formats/screen_values.h"

#include "telemetry/channel_catalogue.h"
#include "telemetry/value_text.h"

namespace quorvane {

void RecordsAtPosition::Offer(FrameKind kind, int count, const TelemetryRecord& record) {
  // Only a frame whose count equals the position is copied, replacing any earlier copy of the same
  // kind.
  if (count != position_) return;
  (kind == FrameKind::Short ? shortRecord_ : longRecord_) = record;
}

void ScreenValues::ShowRecords(const TelemetryRecord* shortRecord,
                               const TelemetryRecord* longRecord, char decimalMark) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const TelemetryRecord* record =
        FrameKindOfChannel(channel) == FrameKind::Short ? shortRecord : longRecord;
    // When no text is returned, the box keeps its previous text.
    if (auto text = ValueBoxText(channel, record, decimalMark)) {
      texts_[static_cast<std::size_t>(channel)] = std::move(*text);
    }
  }
}

std::array<ReportLine, kChannelCount> ScreenValues::ReportLines() const {
  std::array<ReportLine, kChannelCount> lines;
  // A unit label holds the catalogue's unit text all run long (one blank on 45..49).
  for (int channel = 0; channel < kChannelCount; ++channel) {
    lines[static_cast<std::size_t>(channel)] = {texts_[static_cast<std::size_t>(channel)],
                                                std::string(Channel(channel).unit)};
  }
  return lines;
}

}  // namespace quorvane
