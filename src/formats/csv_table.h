#pragma once

#include <span>
#include <string>
#include <string_view>

#include "telemetry/shared_state.h"

namespace quorvane {

// The long-frame table: "time;" and the captions of channels 10..90, then one line per long
// record with its reception time and the 81 values in "0.00". Every field is followed by ";"
// and every line ends with CR LF.
std::string CsvHeaderLine();
std::string CsvRecordLine(const TelemetryRecord& record, char decimalMark);
// The same line appended to `out`, from a reception time and a record's channel values.
void AppendCsvRecordLine(std::string& out, std::string_view rxTime,
                         std::span<const double, kChannelCount> values, char decimalMark);
// Header and records 1..LongCount (never past the table's last slot).
std::string BuildCsvTable(const SharedState& state, char decimalMark);

// A field that holds ";", a double quote, CR or LF is quoted with inner quotes doubled.
std::string CsvField(std::string_view text);
void AppendCsvField(std::string& out, std::string_view text);

// The reception-time field: bytes from a capture, so a text a spreadsheet would take for a
// formula (one starting with "=", "+", "-", "@", TAB or CR) gets a leading apostrophe before it
// is quoted as any field.
std::string CsvTimeField(std::string_view rxTime);

}  // namespace quorvane
