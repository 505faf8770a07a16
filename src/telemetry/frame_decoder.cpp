#include "telemetry/frame_decoder.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <iterator>

#include "telemetry/byte_readers.h"
#include "telemetry/frame_layout.h"

namespace quorvane {
namespace {

// The scale is a multiplication in double precision, not a division by 100000, which differs
// in the last bit for many inputs.
constexpr double kPositionScale = 0.00001;

// Big-endian numbers from positions known to lie in the frame, written so that the compiler
// makes one load and a byte swap of each.
std::uint32_t ReadBigEndian16(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 8 | bytes[1];
}

std::uint32_t ReadBigEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// A field whose bytes all lie in the buffer: every field of a telemetry frame. The values are
// those of the bounds-checked readers below, bit for bit.
template <FieldReader Reader>
double ReadFieldInBuffer(const std::uint8_t* bytes) {
  if constexpr (Reader == FieldReader::Byte) return bytes[0];
  if constexpr (Reader == FieldReader::U16) return ReadBigEndian16(bytes);
  if constexpr (Reader == FieldReader::S32Scaled) {
    return static_cast<std::int32_t>(ReadBigEndian32(bytes)) * kPositionScale;
  }
  if constexpr (Reader == FieldReader::U32) return ReadBigEndian32(bytes);
  if constexpr (Reader == FieldReader::F32) return std::bit_cast<float>(ReadBigEndian32(bytes));
  if constexpr (Reader == FieldReader::S8) return static_cast<std::int8_t>(bytes[0]);
  return 0;
}

// `count` fields `stride` bytes apart, the first at `bytes`, all inside the buffer.
template <FieldReader Reader>
void ReadRowInBuffer(const std::uint8_t* bytes, std::size_t stride, int count, double* out) {
  for (int k = 0; k < count; ++k, bytes += stride) out[k] = ReadFieldInBuffer<Reader>(bytes);
}

// The row readers by FieldReader, in the order of its values. Flag bytes, the last kind, fill
// eight channels each and are read apart.
using RowReader = void (*)(const std::uint8_t* bytes, std::size_t stride, int count, double* out);
constexpr RowReader kRowReaders[] = {
    ReadRowInBuffer<FieldReader::Byte>,      ReadRowInBuffer<FieldReader::U16>,
    ReadRowInBuffer<FieldReader::S32Scaled>, ReadRowInBuffer<FieldReader::U32>,
    ReadRowInBuffer<FieldReader::F32>,       ReadRowInBuffer<FieldReader::S8>};
static_assert(static_cast<std::size_t>(FieldReader::FlagByte) == std::size(kRowReaders));

// A field that would reach past the buffer.
double ReadFieldAtEdge(std::span<const std::uint8_t> frame, FieldReader reader, int position) {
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
  double* const values = record.Values.data();
  for (const FieldRow& row : FrameLayout(kind)) {
    const auto first = static_cast<std::size_t>(row.position);
    const auto stride = static_cast<std::size_t>(row.stride);
    double* out = values + row.firstChannel;
    if (row.reader == FieldReader::FlagByte) {
      // Eight channels from bit 7 down to bit 0, each 0 or 1.
      const std::uint8_t flags = frame[first];
      for (int bit = 7; bit >= 0; --bit) *out++ = (flags >> bit) & 1;
      continue;
    }
    const std::size_t end = first + static_cast<std::size_t>(row.count - 1) * stride +
                            static_cast<std::size_t>(FieldWidth(row.reader));
    if (end > frame.size()) {
      for (int k = 0; k < row.count; ++k) {
        out[k] = ReadFieldAtEdge(frame, row.reader,
                                 static_cast<int>(first + static_cast<std::size_t>(k) * stride));
      }
      continue;
    }
    kRowReaders[static_cast<std::size_t>(row.reader)](frame.data() + first, stride, row.count, out);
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


}  // namespace quorvane
