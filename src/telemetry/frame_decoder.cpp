#include "telemetry/frame_decoder.h"

#include <algorithm>
#include <charconv>

#include "telemetry/byte_readers.h"
#include "telemetry/frame_layout.h"

namespace quorvane {
namespace {

// The scale is a multiplication in double precision, not a division by 100000, which differs
// in the last bit for many inputs.
constexpr double kPositionScale = 0.00001;

// A big-endian unsigned number of `width` bytes from a position known to lie in the frame.
std::uint32_t ReadBigEndian(const std::uint8_t* bytes, int width) {
  std::uint32_t value = 0;
  for (int k = 0; k < width; ++k) value = (value << 8) | bytes[k];
  return value;
}

double ReadField(std::span<const std::uint8_t> frame, FieldReader reader, int position) {
  // Every telemetry frame lies inside the buffer, so the bounds-checked readers are needed
  // only for a field that would not; the values are the same either way.
  const auto start = static_cast<std::size_t>(position);
  if (start + static_cast<std::size_t>(FieldWidth(reader)) <= frame.size()) {
    const std::uint8_t* bytes = frame.data() + start;
    switch (reader) {
      case FieldReader::U16:
        return ReadBigEndian(bytes, 2);
      case FieldReader::S32Scaled:
        return static_cast<std::int32_t>(ReadBigEndian(bytes, 4)) * kPositionScale;
      case FieldReader::U32:
        return ReadBigEndian(bytes, 4);
      default:
        break;
    }
  }
  switch (reader) {
    case FieldReader::Byte:
      return frame[start];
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

// The on-board clock's text, built by hand rather than with a format call: every decoded frame
// needs one.
constexpr std::size_t kMaxObcTimeLength = 19 + 5;  // each byte may reach three digits

char* WriteObcTime(char* out, std::span<const std::uint8_t> frame) {
  out = std::to_chars(out, out + 4, 2000 + frame[kObcTimePosition]).ptr;
  static constexpr char kSeparators[] = "// ::";
  for (int offset = 1; offset <= 5; ++offset) {
    const unsigned value = frame[static_cast<std::size_t>(kObcTimePosition + offset)];
    *out++ = kSeparators[offset - 1];
    if (value >= 100) *out++ = static_cast<char>('0' + value / 100);
    *out++ = static_cast<char>('0' + value / 10 % 10);
    *out++ = static_cast<char>('0' + value % 10);
  }
  return out;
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
  char text[kMaxObcTimeLength];
  return std::string(text, WriteObcTime(text, frame));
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
  // Assigned in place: the streaming slot keeps its buffer from frame to frame.
  char obcTime[kMaxObcTimeLength];
  record.ObcTime.assign(obcTime, WriteObcTime(obcTime, state.FrameBytes));
  FillChannels(state.FrameBytes, kind, record);
  return DecodeStatus::Stored;
}

DecodeStatus DecodeShortFrame(SharedState& state) { return DecodeFrame(state, FrameKind::Short); }
DecodeStatus DecodeLongFrame(SharedState& state) { return DecodeFrame(state, FrameKind::Long); }

}  // namespace quorvane
