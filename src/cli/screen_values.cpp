/*
 * Turns telemetry records into the per-channel value texts and unit labels of a report.
 * RecordsAtPosition keeps the short and long record offered at its one position. ShowRecords gives
 * each channel the record of its own frame kind. ReportLines pairs each stored text with
 * UnitLabelText for that channel.
 */
#include "cli/screen_values.h"

#include "telemetry/channel_catalogue.h"
#include "telemetry/value_text.h"

namespace quorvane::cli {
namespace {

// Channels whose unit labels carry one blank from the window layout.
constexpr int kFirstBlankUnitChannel = 45;
constexpr int kLastBlankUnitChannel = 49;

}  // namespace

void RecordsAtPosition::Offer(FrameKind kind, int count, const TelemetryRecord& record) {
  // Records at any other position are ignored; a later record of the same kind at this position
  // replaces the earlier one.
  if (count != position_) return;
  (kind == FrameKind::Short ? shortRecord_ : longRecord_) = record;
}

void ScreenValues::ShowRecords(const TelemetryRecord* shortRecord,
                               const TelemetryRecord* longRecord, char decimalMark) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const TelemetryRecord* record =
        FrameKindOfChannel(channel) == FrameKind::Short ? shortRecord : longRecord;
    // When ValueBoxText yields nothing, the channel keeps the text it had from earlier calls.
    if (auto text = ValueBoxText(channel, record, decimalMark)) {
      texts_[static_cast<std::size_t>(channel)] = std::move(*text);
    }
  }
}

std::array<ReportLine, kChannelCount> ScreenValues::ReportLines() const {
  std::array<ReportLine, kChannelCount> lines;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    lines[static_cast<std::size_t>(channel)] = {texts_[static_cast<std::size_t>(channel)],
                                                UnitLabelText(channel)};
  }
  return lines;
}

std::string UnitLabelText(int channel) {
  const std::string_view unit = Channel(channel).unit;
  if (IsWrittenUnit(unit)) return std::string(unit);
  // Channels 45 through 49 without a written unit get one blank; every other such channel gets an
  // empty label.
  if (channel >= kFirstBlankUnitChannel && channel <= kLastBlankUnitChannel) return " ";
  return {};
}

}  // namespace quorvane::cli
