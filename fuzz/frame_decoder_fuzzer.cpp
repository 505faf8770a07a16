// Decodes an arbitrary short (97-byte) and long (214-byte) frame and writes them the ways the
// program does: value box texts, a CSV record line and the telemetry report. Every text is
// checked against the value it stands for, computed here independently, so a fault in the
// decoders, the number formats or either writer stops the run.
//
// Input: one byte whose lowest bit picks the decimal mark, the short frame, the long frame, then
// the reception time (any bytes). Frame bytes missing at the end are zero.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/csv_table.h"
#include "formats/screen_values.h"
#include "formats/telemetry_report.h"
#include "fuzz_check.h"
#include "telemetry/channel_catalogue.h"
#include "telemetry/frame_decoder.h"
#include "telemetry/value_text.h"

namespace {

using namespace quorvane;
using fuzz::Require;

struct FuzzInput {
  char decimalMark = '.';
  std::array<std::uint8_t, kShortFrameLength> shortFrame{};
  std::array<std::uint8_t, kLongFrameLength> longFrame{};
  std::string rxTime;
};

FuzzInput SplitInput(std::span<const std::uint8_t> data) {
  FuzzInput input;
  if (data.empty()) return input;
  input.decimalMark = (data[0] & 1) != 0 ? ',' : '.';
  data = data.subspan(1);
  auto take = [&data](std::span<std::uint8_t> frame) {
    const std::size_t count = std::min(frame.size(), data.size());
    std::copy_n(data.begin(), count, frame.begin());
    data = data.subspan(count);
  };
  take(input.shortFrame);
  take(input.longFrame);
  input.rxTime.assign(data.begin(), data.end());
  return input;
}

// A one-slot state that has decoded `frame` as its only record. Frame buffer positions outside
// the frame hold `filler`.
SharedState DecodeAlone(FrameKind kind, std::span<const std::uint8_t> frame, std::uint8_t filler,
                        const std::string& rxTime) {
  SharedState state(1);
  StartBatch(state);
  std::ranges::fill(state.FrameBytes, filler);
  std::ranges::copy(frame, state.FrameBytes.begin() + 1);
  state.FrameLength = static_cast<int>(frame.size());
  state.LastRxTime = rxTime;
  Require(DecodeFrame(state, kind) == DecodeStatus::Stored, "a free slot takes the frame");
  const FrameKind other = kind == FrameKind::Short ? FrameKind::Long : FrameKind::Short;
  Require(RecordCount(state, kind) == 1 && RecordCount(state, other) == 0,
          "only the frame's own table counts the record");
  return state;
}

const TelemetryRecord& OnlyRecord(const SharedState& state, FrameKind kind) {
  return (kind == FrameKind::Short ? state.ShortRecords : state.LongRecords).front();
}

bool SameRecord(const TelemetryRecord& a, const TelemetryRecord& b) {
  // Bit for bit, so that NaN values compare too.
  return a.RxTime == b.RxTime && a.ObcTime == b.ObcTime &&
         std::memcmp(a.Values.data(), b.Values.data(), sizeof a.Values) == 0;
}

// The state that decoded the frame, once its record has been checked.
SharedState DecodeChecked(FrameKind kind, std::span<const std::uint8_t> frame,
                          const std::string& rxTime) {
  SharedState zeros = DecodeAlone(kind, frame, 0x00, rxTime);
  const SharedState ones = DecodeAlone(kind, frame, 0xFF, rxTime);
  const TelemetryRecord& record = OnlyRecord(zeros, kind);
  Require(SameRecord(record, OnlyRecord(ones, kind)), "a record depends on its frame bytes only");
  Require(record.RxTime == rxTime, "a record keeps the reception time byte for byte");

  // Bytes 29..34: years since 2000, month, day, hours, minutes, seconds.
  char clock[64];
  std::snprintf(clock, sizeof clock, "%d/%02d/%02d %02d:%02d:%02d", 2000 + frame[28], frame[29],
                frame[30], frame[31], frame[32], frame[33]);
  Require(record.ObcTime == clock, "the on-board clock text");

  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (FrameKindOfChannel(channel) == kind) continue;
    const double value = record.Values[static_cast<std::size_t>(channel)];
    Require(value == 0 && !std::signbit(value), "a frame fills only channels of its kind");
  }
  return zeros;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

double ParseWithMark(std::string text, char decimalMark) {
  std::ranges::replace(text, decimalMark, '.');
  return std::strtod(text.c_str(), nullptr);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "-", digits, the mark and digits not ending in 0, "E", a sign and two or three digits; at
// most 15 significant digits.
bool HasNumberShape(std::string_view text, char decimalMark) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  int significant = 0;
  bool seenNonZero = false;
  auto digits = [&] {
    const std::size_t start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      seenNonZero = seenNonZero || text[i] != '0';
      if (seenNonZero) ++significant;
    }
    return i - start;
  };
  if (digits() == 0) return false;
  if (i < text.size() && text[i] == decimalMark) {
    ++i;
    if (digits() == 0 || text[i - 1] == '0') return false;
  }
  if (i < text.size() && text[i] == 'E') {
    if (++i == text.size() || (text[i] != '+' && text[i] != '-')) return false;
    ++i;
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i - start < 2 || i - start > 3) return false;
  }
  return i == text.size() && significant <= 15;
}

void CheckNumberText(std::string_view text, double value, char decimalMark) {
  if (!std::isfinite(value)) {
    Require(text == NonFiniteText(value), "NaN, Inf and -Inf by name");
    return;
  }
  Require(HasNumberShape(text, decimalMark), "a number box text has the number form");
  // glibc prints the exactly rounded decimal expansion.
  char rounded[64];
  std::snprintf(rounded, sizeof rounded, "%.14e", value);
  const double readBack = ParseWithMark(std::string(text), decimalMark);
  Require(readBack == std::strtod(rounded, nullptr),
          "a number box text is the value to 15 significant digits");
  Require(text.starts_with('-') == (readBack < 0), "only a negative value has a sign");
  const bool exponentForm = text.find('E') != std::string_view::npos;
  Require(
      exponentForm == (readBack != 0 && (std::abs(readBack) >= 1e15 || std::abs(readBack) < 1e-5)),
      "exponent form exactly for magnitudes of 1E15 and more or below 1E-5");
}

// The text a value box shows; an unlisted text-by-value keeps the fresh box's empty text.
void CheckValueText(int channel, double value, std::string_view text, char decimalMark) {
  const ChannelInfo& info = Channel(channel);
  switch (info.display) {
    case DisplayKind::Number:
      CheckNumberText(text, value, decimalMark);
      return;
    case DisplayKind::Flag:
      Require(text == (value != 0 ? "True" : "False"), "a flag reads True or False");
      return;
    case DisplayKind::TextByValue: {
      const auto listed = std::ranges::find_if(
          info.names, [value](const ValueName& n) { return n.value == value; });
      const std::string_view expected = listed == info.names.end() ? "" : listed->text;
      Require(text == expected, "a text by value is the listed text of that value");
      return;
    }
  }
}

std::string ExactFixed2(double value, char decimalMark) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  if (text == "-0.00") text.erase(0, 1);
  text[text.size() - 3] = decimalMark;
  return text;
}

// Pieces between ";" outside double quotes; a quoted piece keeps its quotes.
std::vector<std::string_view> SplitCsvLine(std::string_view line) {
  std::vector<std::string_view> pieces;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ';' && !quoted) {
      pieces.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(line.substr(start));
  return pieces;
}

std::string UnquotedCsvField(std::string_view field) {
  constexpr std::string_view kNeedsQuotes = ";\"\r\n";
  if (!field.starts_with('"')) {
    Require(field.find_first_of(kNeedsQuotes) == std::string_view::npos,
            "a CSV field with ; \" CR or LF is quoted");
    return std::string(field);
  }
  Require(field.size() >= 2 && field.ends_with('"'), "a quoted CSV field is closed");
  std::string text;
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    if (field[i] == '"') {
      Require(field[i + 1] == '"', "quotes inside a CSV field are doubled");
      ++i;
    }
    text += field[i];
  }
  Require(text.find_first_of(kNeedsQuotes) != std::string::npos,
          "a CSV field is quoted only if needed");
  return text;
}

// The time field, allowing the apostrophe that keeps a spreadsheet from reading a formula.
bool IsTimeField(const std::string& field, const std::string& rxTime) {
  if (field == rxTime) return true;
  const bool formulaLike = !rxTime.empty() && std::string_view("=+-@\t\r").find(rxTime.front()) !=
                                                  std::string_view::npos;
  return formulaLike && field == "'" + rxTime;
}

// The time, the 81 values of channels 10..90, each followed by ";", and CR LF: 83 pieces.
void CheckCsvLine(std::string_view line, const TelemetryRecord& record, char decimalMark) {
  const std::vector<std::string_view> pieces = SplitCsvLine(line);
  Require(pieces.size() == 83 && pieces.back() == "\r\n", "a CSV line has 82 fields and CR LF");
  Require(IsTimeField(UnquotedCsvField(pieces[0]), record.RxTime),
          "the CSV time field is the reception time");
  for (int channel = 10; channel < kChannelCount; ++channel) {
    const double value = record.Values[static_cast<std::size_t>(channel)];
    Require(pieces[static_cast<std::size_t>(channel - 9)] == ExactFixed2(value, decimalMark),
            "a CSV value is the exact two-decimal conversion");
  }
}

std::vector<std::string_view> SplitCrLfLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    Require(end != std::string_view::npos, "every report line ends with CR LF");
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

// Three banner lines, then per channel: caption padded to 18, ": ", value text, " ", unit.
void CheckReport(std::string_view report, const TelemetryRecord& shortRecord,
                 const TelemetryRecord& longRecord, char decimalMark) {
  const std::vector<std::string_view> lines = SplitCrLfLines(report);
  Require(lines.size() == 3 + kChannelCount, "the report has one line per channel");
  for (int channel = 0; channel < kChannelCount; ++channel) {
    std::string_view line = lines[static_cast<std::size_t>(3 + channel)];
    Require(line.find_first_of("\r\n") == std::string_view::npos, "a report line is one line");
    const ChannelInfo& info = Channel(channel);
    const std::size_t captionWidth = std::max<std::size_t>(info.caption.size(), 18);
    const std::string head =
        std::string(info.caption) + std::string(captionWidth - info.caption.size(), ' ') + ": ";
    const std::string tail = " " + std::string(info.unit);
    Require(
        line.size() >= head.size() + tail.size() && line.starts_with(head) && line.ends_with(tail),
        "a report line is caption, value text and unit");
    line.remove_prefix(head.size());
    line.remove_suffix(tail.size());
    const TelemetryRecord& record =
        FrameKindOfChannel(channel) == FrameKind::Short ? shortRecord : longRecord;
    CheckValueText(channel, record.Values[static_cast<std::size_t>(channel)], line, decimalMark);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput input = SplitInput(std::span(data, size));
  const char mark = input.decimalMark;
  const SharedState shortState = DecodeChecked(FrameKind::Short, input.shortFrame, input.rxTime);
  const SharedState longState = DecodeChecked(FrameKind::Long, input.longFrame, input.rxTime);
  const TelemetryRecord& shortRecord = OnlyRecord(shortState, FrameKind::Short);
  const TelemetryRecord& longRecord = OnlyRecord(longState, FrameKind::Long);

  const std::string line = CsvRecordLine(longRecord, mark);
  CheckCsvLine(line, longRecord, mark);
  Require(BuildCsvTable(longState, mark) == CsvHeaderLine() + line,
          "the table is the header and the one record's line");

  ScreenValues screen;
  screen.ShowRecords(&shortRecord, &longRecord, mark);
  CheckReport(BuildTelemetryReport(screen.ReportLines()), shortRecord, longRecord, mark);
  return 0;
}
