#include "telemetry/frame_decoder.h"

#include <algorithm>

#include "telemetry/byte_readers.h"
#include "telemetry/frame_layout.h"

namespace quorvane {
namespace {

// The scale is a multiplication in double precision, not a division by 100000, which differs
// in the last bit for many inputs.
constexpr double kPositionScale = 0.00001;

double ReadField(std::span<const std::uint8_t> frame, FieldReader reader, int position) {
  switch (reader) {
    case FieldReader::Byte:
      return frame[static_cast<std::size_t>(position)];
    case FieldReader::U16:
      return ReadU16BE(frame, position);
    case FieldReader::S32Scaled:
      return ReadS32BE(frame, position) * kPositionScale;
    case FieldReader::U32:
      return ReadU32BE(frame, position);
    case FieldReader::F32:
      return ReadF32BE(frame, position);
    case FieldReader::S8:
      return ReadS8(frame, position);
    case FieldReader::FlagByte:
      break;
  }
  return 0;
}

void FillChannels(std::span<const std::uint8_t> frame, FrameKind kind, TelemetryRecord& record) {
  for (const FieldRow& row : FrameLayout(kind)) {
    for (int k = 0; k < row.count; ++k) {
      const int position = row.position + k * row.stride;
      if (row.reader == FieldReader::FlagByte) {
        const std::uint8_t flags = frame[static_cast<std::size_t>(position)];
        for (int bit = 7; bit >= 0; --bit)
          record.Values[row.firstChannel + 7 - bit] = FlagBit(flags, bit);
      } else {
        record.Values[row.firstChannel + k] = ReadField(frame, row.reader, position);
      }
    }
  }
}

}  // namespace

std::string FormatObcTime(std::span<const std::uint8_t> frame) {
  // Built by hand rather than with a format call: every decoded frame needs one.
  std::string text = std::to_string(2000 + frame[kObcTimePosition]);
  static constexpr char kSeparators[] = "// ::";
  for (int offset = 1; offset <= 5; ++offset) {
    const unsigned value = frame[static_cast<std::size_t>(kObcTimePosition + offset)];
    text += kSeparators[offset - 1];
    if (value >= 100) text += static_cast<char>('0' + value / 100);
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
  }
  return text;
}

DecodeStatus DecodeFrame(SharedState& state, FrameKind kind) {
  const bool isShort = kind == FrameKind::Short;
  const int count = RecordCount(state, kind);
  auto& table = isShort ? state.ShortRecords : state.LongRecords;
  if (state.RecordCapacity > 0 && count >= state.RecordCapacity) return DecodeStatus::TableFull;

  if (state.RecordCapacity > 0 && table.size() <= static_cast<std::size_t>(count)) {
    // Tables grow as records arrive; a large limit costs nothing until it is used.
    if (table.capacity() == table.size()) {
      table.reserve(std::min<std::size_t>(static_cast<std::size_t>(state.RecordCapacity),
                                          std::max<std::size_t>(1024, table.size() * 2)));
    }
    table.emplace_back();
  }
  TelemetryRecord& record =
      state.RecordCapacity > 0 ? table[static_cast<std::size_t>(count)] : table.front();
  if (isShort) {
    state.ShortCount = count + 1;
  } else {
    state.LongCount = count + 1;
  }
  record.RxTime = state.LastRxTime;
  record.ObcTime = FormatObcTime(state.FrameBytes);
  FillChannels(state.FrameBytes, kind, record);
  return DecodeStatus::Stored;
}

DecodeStatus DecodeShortFrame(SharedState& state) { return DecodeFrame(state, FrameKind::Short); }
DecodeStatus DecodeLongFrame(SharedState& state) { return DecodeFrame(state, FrameKind::Long); }

}  // namespace quorvane
