/*
 * Formats one limit state change two ways, as a CSV line and as a message line; both take the
 * value's wording from ValueText and the state names from LimitStateName.
 */
#include "cli/alarm_line.h"

#include "formats/csv_table.h"
#include "telemetry/channel_names.h"
#include "telemetry/value_text.h"

namespace quorvane::cli {
namespace {

// A text channel's value without a text is shown as the number it is.
std::string ValueText(const LimitChange& change, char decimalMark) {
  // ChannelValueText gives a text only where the channel has one for this value; otherwise the
  // number is written with the given decimal mark.
  if (auto text = ChannelValueText(change.channel, change.value, decimalMark)) return *text;
  return FormatNumber(change.value, decimalMark);
}

// Every kind other than Short is named long.
std::string_view KindName(FrameKind kind) { return kind == FrameKind::Short ? "short" : "long"; }

}  // namespace

std::string_view AlarmCsvHeader() { return "record;time;channel;value;previous;state"; }

void AppendAlarmCsvLine(std::string& out, const LimitChange& change, std::string_view rxTime,
                        char decimalMark) {
  // The position is written as a bare number. The time goes through CsvTimeField and the name and
  // value through AppendCsvField; the state names are added as they are.
  out += std::to_string(change.position);
  out += ';';
  out += CsvTimeField(rxTime);
  out += ';';
  AppendCsvField(out, ChannelName(change.channel));
  out += ';';
  AppendCsvField(out, ValueText(change, decimalMark));
  out += ';';
  out += LimitStateName(change.previous);
  out += ';';
  out += LimitStateName(change.state);
}

std::string AlarmMessage(const LimitChange& change, std::string_view rxTime, char decimalMark) {
  std::string text = "alarm: ";
  text += KindName(change.kind);
  text += " record " + std::to_string(change.position) + " at \"" + std::string(rxTime) + "\": ";
  text += ChannelName(change.channel) + " " + ValueText(change, decimalMark) + " ";
  text += LimitStateName(change.previous);
  text += " -> ";
  text += LimitStateName(change.state);
  return text;
}

}  // namespace quorvane::cli
