/*
 * Builds the semicolon table of long-frame records. The header holds the captions of channels 10
 * and up, and each record line holds the time and then those channels' values, with every field
 * ending in ';' and every line in CR LF. BuildCsvTable emits records for positions 1 through the
 * smaller of LongCount and the stored record count.
 */
#include "commands/csv_table.h"

#include <algorithm>

#include "telemetry/channel_catalogue.h"
#include "telemetry/value_text.h"

namespace quorvane {
namespace {

constexpr int kFirstLongChannel = 10;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string CsvField(std::string_view text) {
  // Quoting happens only when the text holds ';', '"', CR or LF, and quotes inside are doubled:
  // a"b becomes "a""b".
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvTimeField(std::string_view rxTime) {
  // A time starting with one of these characters is prefixed with an apostrophe before quoting:
  // "-3" becomes "'-3".
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  if (rxTime.empty() || kFormulaStarts.find(rxTime.front()) == std::string_view::npos) {
    return CsvField(rxTime);
  }
  std::string guarded = "'";
  guarded += rxTime;
  return CsvField(guarded);
}

std::string CsvHeaderLine() {
  std::string line = "time;";
  for (int channel = kFirstLongChannel; channel < kChannelCount; ++channel) {
    line += CsvField(Channel(channel).caption);
    line += ';';
  }
  line += kLineEnd;
  return line;
}

std::string CsvRecordLine(const TelemetryRecord& record, char decimalMark) {
  std::string line = CsvTimeField(record.RxTime);
  line += ';';
  // Fields are written into a buffer and appended in one piece: the table writes millions.
  constexpr int kFields = kChannelCount - kFirstLongChannel;
  // Each field takes at most kMaxFastFixed2Length characters plus its ';', so the buffer holds
  // every long channel.
  char fields[kFields * (kMaxFastFixed2Length + 1)];
  char* out = fields;
  for (int channel = kFirstLongChannel; channel < kChannelCount; ++channel) {
    const double value = record.Values[static_cast<std::size_t>(channel)];
    if (char* end = WriteFixed2Fast(out, value, decimalMark)) {
      out = end;
    } else {
      line.append(fields, out);
      out = fields;
      AppendFixed2(line, value, decimalMark);
    }
    *out++ = ';';
  }
  line.append(fields, out);
  line += kLineEnd;
  return line;
}

std::string BuildCsvTable(const SharedState& state, char decimalMark) {
  std::string table = CsvHeaderLine();
  // Positions are 1-based, and the minimum keeps LongCount from reaching past the stored records.
  const int last = std::min(state.LongCount, static_cast<int>(state.LongRecords.size()));
  for (int position = 1; position <= last; ++position) {
    table += CsvRecordLine(state.LongRecords[static_cast<std::size_t>(position - 1)], decimalMark);
  }
  return table;
}

}  // namespace quorvane
