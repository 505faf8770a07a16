/*
 * Builds the semicolon-separated long-frame table. Each record line writes its time field, then
 * each channel value formatted into a stack buffer. The whole-number writer is tried first on
 * channels the frame layouts mark integral, then the fast writer, and AppendFixed2 is the final
 * fallback. The integral-channel mask is built once from both frame layouts. Text fields are
 * quoted only when they hold a separator, quote or line end.
 */
#include "formats/csv_table.h"

#include <algorithm>
#include <array>

#include "telemetry/channel_catalogue.h"
#include "telemetry/fixed2_writers.h"
#include "telemetry/frame_layout.h"
#include "telemetry/value_text.h"

namespace quorvane {
namespace {

// Channels below 10 are not part of the table.
constexpr int kFirstLongChannel = 10;
constexpr std::string_view kLineEnd = "\r\n";

using WholeChannels = std::array<bool, kChannelCount>;

// Channels that every frame fills with a whole number (bytes, 16- and 32-bit counts, signed
// bytes, flag bits), as the frame layouts say; their fields need no floating point.
const WholeChannels& WholeNumberChannels() {
  // Built on first use; a function-local static is initialised once even across threads.
  static const WholeChannels channels = [] {
    WholeChannels whole{};
    for (const FrameKind kind : {FrameKind::Short, FrameKind::Long}) {
      for (const FieldRow& row : FrameLayout(kind)) {
        // Channels of S32Scaled and F32 rows stay false, so they always go to the writers that can
        // show fractions.
        if (row.reader == FieldReader::S32Scaled || row.reader == FieldReader::F32) continue;
        // A row covers count fields, each of ChannelsPerField channels, placed one after another
        // from firstChannel.
        const int channels = row.count * ChannelsPerField(row.reader);
        for (int k = 0; k < channels; ++k) {
          whole[static_cast<std::size_t>(row.firstChannel + k)] = true;
        }
      }
    }
    return whole;
  }();
  return channels;
}

// Whether a field holds a separator, a quote or a line end. A plain loop: every row's time
// field is checked, and find_first_of searches once per character it looks for.
bool NeedsQuotes(std::string_view text) {
  for (const char c : text) {
    if (c == ';' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text) {
  if (!NeedsQuotes(text)) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    // Each inner quote is doubled, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string CsvField(std::string_view text) {
  std::string field;
  AppendCsvField(field, text);
  return field;
}

void AppendCsvTimeField(std::string& out, std::string_view rxTime) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  // An empty time is written as an empty field.
  if (rxTime.empty() || kFormulaStarts.find(rxTime.front()) == std::string_view::npos) {
    AppendCsvField(out, rxTime);
    return;
  }
  // The apostrophe is added before quoting. For example, "=1;2" becomes "'=1;2", which is then
  // quoted because of the ";".
  std::string guarded = "'";
  guarded += rxTime;
  AppendCsvField(out, guarded);
}

std::string CsvTimeField(std::string_view rxTime) {
  std::string field;
  AppendCsvTimeField(field, rxTime);
  return field;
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
  std::string line;
  AppendCsvRecordLine(line, record.RxTime, record.Values, decimalMark);
  return line;
}

void AppendCsvRecordLine(std::string& out, std::string_view rxTime,
                         std::span<const double, kChannelCount> values, char decimalMark) {
  AppendCsvTimeField(out, rxTime);
  out += ';';
  // Fields are written into a buffer and appended in one piece: the table writes millions.
  static_assert(kMaxWholeFixed2Length >= kMaxFastFixed2Length);
  constexpr int kFields = kChannelCount - kFirstLongChannel;
  // Each field gets room for the longest writer output plus its ";".
  char fields[kFields * (kMaxWholeFixed2Length + 1)];
  char* end = fields;
  const WholeChannels& whole = WholeNumberChannels();
  for (int channel = kFirstLongChannel; channel < kChannelCount; ++channel) {
    const auto index = static_cast<std::size_t>(channel);
    const double value = values[index];
    // The whole-number writer is tried only on integral channels. A null result moves on to the
    // fast writer.
    char* written = whole[index] ? WriteFixed2Whole(end, value, decimalMark) : nullptr;
    if (written == nullptr) written = WriteFixed2Fast(end, value, decimalMark);
    if (written != nullptr) {
      end = written;
    } else {
      // On the slow path, the buffered fields are flushed first, so that AppendFixed2 output lands
      // in order. The buffer then restarts, and the ";" goes at its start.
      out.append(fields, end);
      end = fields;
      AppendFixed2(out, value, decimalMark);
    }
    *end++ = ';';
  }
  out.append(fields, end);
  out += kLineEnd;
}

std::string BuildCsvTable(const SharedState& state, char decimalMark) {
  std::string table = CsvHeaderLine();
  // The count is capped at the vector's size, so a LongCount beyond the stored records reads no
  // slot past the end.
  const int last = std::min(state.LongCount, static_cast<int>(state.LongRecords.size()));
  for (int position = 1; position <= last; ++position) {
    // Positions count from 1, while the vector indexes from 0.
    const TelemetryRecord& record = state.LongRecords[static_cast<std::size_t>(position - 1)];
    AppendCsvRecordLine(table, record.RxTime, record.Values, decimalMark);
  }
  return table;
}

}  // namespace quorvane
