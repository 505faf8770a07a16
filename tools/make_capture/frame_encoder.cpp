/*
 * Encodes unescaped chunks for synthetic captures. Each frame is laid out by a zero-filled
 * ChunkBuilder of fixed size: first the shared link and mission header, then the fields both
 * telemetry frames carry, then the long frame's own fields. Finish must come last, because it
 * overwrites the final byte with the XOR check. Positions are 1-based, so position 28 is index 27.
 * Text time tags are built directly, with no check byte.
 */
#include "make_capture/frame_encoder.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "capture/reception_time.h"

namespace quorvane::tools {
namespace {

// Common fields end at position 62, so positions 63 to 97 stay zero and position 98 holds the
// check byte.
constexpr int kShortChunkSize = 98;
// Long-frame fields end at position 179, so positions 180 to 214 stay zero and position 215 holds
// the check byte.
constexpr int kLongChunkSize = 215;
constexpr std::uint8_t kFirmwareVersion = 23;
constexpr std::uint8_t kShortFrameType = 0x01;
constexpr std::uint8_t kLongFrameType = 0x02;
constexpr std::uint8_t kBeaconFrameType = 0x03;

// Writes big-endian fields at 1-based positions of a chunk.
class ChunkBuilder {
 public:
  explicit ChunkBuilder(std::size_t size) : bytes_(size, 0) {}
  void Byte(int position, std::uint8_t value) {
    // at() throws std::out_of_range for any position outside 1..size. Position 0 also throws,
    // because it turns into a huge index.
    bytes_.at(static_cast<std::size_t>(position - 1)) = value;
  }
  void U16(int position, std::uint16_t value) {
    // High byte first: U16(21, 0x1234) puts 12 at position 21 and 34 at position 22.
    Byte(position, static_cast<std::uint8_t>(value >> 8));
    Byte(position + 1, static_cast<std::uint8_t>(value));
  }
  void U32(int position, std::uint32_t value) {
    U16(position, static_cast<std::uint16_t>(value >> 16));
    U16(position + 2, static_cast<std::uint16_t>(value));
  }
  void S32(int position, std::int32_t value) { U32(position, static_cast<std::uint32_t>(value)); }
  // The float's bit pattern is sent unchanged, big-endian like the integers.
  void F32(int position, float value) { U32(position, std::bit_cast<std::uint32_t>(value)); }
  void S8(int position, std::int8_t value) { Byte(position, static_cast<std::uint8_t>(value)); }
  // The last byte: an XOR of everything before it.
  Chunk Finish() {
    std::uint8_t check = 0;
    // The loop stops before the last byte, so anything written there is replaced by the check.
    for (std::size_t i = 0; i + 1 < bytes_.size(); ++i) check ^= bytes_[i];
    bytes_.back() = check;
    // The bytes are moved out, so each builder is finished only once.
    return std::move(bytes_);
  }

 private:
  Chunk bytes_;
};

// Callsign fields of the link header: six characters shifted left by one, then an SSID byte.
void WriteAddress(ChunkBuilder& chunk, int position, std::string_view callsign, std::uint8_t ssid) {
  for (int i = 0; i < 6; ++i) {
    const char c =
        i < static_cast<int>(callsign.size()) ? callsign[static_cast<std::size_t>(i)] : ' ';
    // Each character code is shifted left one bit: 'C' (0x43) becomes 0x86. Callsigns shorter than
    // six are padded with spaces, which become 0x40.
    chunk.Byte(position + i, static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) << 1));
  }
  chunk.Byte(position + 6, ssid);
}

// Bytes 1..27: KISS data command, destination, source, control, protocol, and a mission
// header of frame type, sequence number and spare bytes.
void WriteHeader(ChunkBuilder& chunk, std::uint8_t frameType, std::uint16_t sequence) {
  chunk.Byte(1, 0x00);
  WriteAddress(chunk, 2, "CQ", 0x60);
  WriteAddress(chunk, 9, "QRVN1", 0x61);
  chunk.Byte(16, 0x03);
  chunk.Byte(17, 0xF0);
  chunk.Byte(18, 'Q');
  chunk.Byte(19, 'V');
  chunk.Byte(20, frameType);
  // The sequence takes positions 21 and 22, so positions 23 to 27 stay zero as the spare bytes.
  chunk.U16(21, sequence);
}

void WriteCommonFields(ChunkBuilder& chunk, const SatelliteSample& s,
                       std::chrono::sys_seconds onBoardTime) {
  using namespace std::chrono;
  // Splits the time into its day and the time within it. For example, 09:12:02 on 2024-05-14 gives
  // 24, 5, 14, 9, 12 and 2 at positions 29 to 34.
  const auto day = floor<days>(onBoardTime);
  const year_month_day date{day};
  const hh_mm_ss time{onBoardTime - day};
  chunk.Byte(28, kFirmwareVersion);
  chunk.Byte(29, static_cast<std::uint8_t>(static_cast<int>(date.year()) - 2000));
  chunk.Byte(30, static_cast<std::uint8_t>(static_cast<unsigned>(date.month())));
  chunk.Byte(31, static_cast<std::uint8_t>(static_cast<unsigned>(date.day())));
  chunk.Byte(32, static_cast<std::uint8_t>(time.hours().count()));
  chunk.Byte(33, static_cast<std::uint8_t>(time.minutes().count()));
  chunk.Byte(34, static_cast<std::uint8_t>(time.seconds().count()));
  chunk.Byte(35, s.positionFlag);
  // Position and velocity travel as km and km/s times 100000.
  for (int k = 0; k < 3; ++k) {
    // Positions 36 to 47 hold the position and 48 to 59 the velocity. lround rounds to the nearest
    // unit, so 6878.12345 km becomes 687812345. An int32 holds magnitudes up to about 21474 km.
    chunk.S32(36 + 4 * k, static_cast<std::int32_t>(std::lround(s.positionKm[k] * 1e5)));
    chunk.S32(48 + 4 * k, static_cast<std::int32_t>(std::lround(s.velocityKmPerS[k] * 1e5)));
  }
  chunk.Byte(60, s.batteryMode);
  chunk.U16(61, s.batteryMillivolts);
}

}  // namespace

Chunk EncodeShortFrame(const SatelliteSample& sample, std::chrono::sys_seconds onBoardTime,
                       std::uint16_t sequence) {
  ChunkBuilder chunk(kShortChunkSize);
  WriteHeader(chunk, kShortFrameType, sequence);
  WriteCommonFields(chunk, sample, onBoardTime);
  return chunk.Finish();
}

Chunk EncodeLongFrame(const SatelliteSample& s, std::chrono::sys_seconds onBoardTime,
                      std::uint16_t sequence) {
  ChunkBuilder chunk(kLongChunkSize);
  WriteHeader(chunk, kLongFrameType, sequence);
  WriteCommonFields(chunk, s, onBoardTime);
  chunk.U16(63, s.batteryMilliamps);
  chunk.Byte(65, s.powerSwitches);
  // The twelve currents take positions 66 to 89.
  for (int k = 0; k < 12; ++k) chunk.U16(66 + 2 * k, s.currents[static_cast<std::size_t>(k)]);
  std::array<float, 13> estimates{};
  // Offsets 0, 4, 7 and 10 of the 13 floats take the attitude, gyro bias, estimated rate and
  // measured rate, and any element none of them fills stays 0. The floats take positions 90 to
  // 141.
  std::copy(s.attitude.begin(), s.attitude.end(), estimates.begin());
  std::copy(s.gyroBias.begin(), s.gyroBias.end(), estimates.begin() + 4);
  std::copy(s.estimatedRate.begin(), s.estimatedRate.end(), estimates.begin() + 7);
  std::copy(s.measuredRate.begin(), s.measuredRate.end(), estimates.begin() + 10);
  for (int k = 0; k < 13; ++k) chunk.F32(90 + 4 * k, estimates[static_cast<std::size_t>(k)]);
  chunk.Byte(142, s.attitudeStatus);
  for (int k = 0; k < 4; ++k)
    chunk.F32(143 + 4 * k, s.attitudeVariance[static_cast<std::size_t>(k)]);
  chunk.Byte(159, s.operationMode);
  chunk.U32(160, s.elapsedSeconds);
  // Each temperature keeps its two's-complement byte, so -5 is sent as FB.
  for (int k = 0; k < 13; ++k) chunk.S8(164 + k, s.temperatures[static_cast<std::size_t>(k)]);
  chunk.Byte(177, s.deployStatus);
  chunk.Byte(178, s.uhfReleaseTrials);
  chunk.Byte(179, s.boomReleaseTrials);
  return chunk.Finish();
}

Chunk EncodeBeacon(std::string_view text, std::uint16_t sequence) {
  // The chunk holds 27 header bytes, the text from position 28 on, and the check byte after the
  // text.
  ChunkBuilder chunk(27 + text.size() + 1);
  WriteHeader(chunk, kBeaconFrameType, sequence);
  for (std::size_t i = 0; i < text.size(); ++i) {
    chunk.Byte(28 + static_cast<int>(i), static_cast<std::uint8_t>(text[i]));
  }
  return chunk.Finish();
}

Chunk EncodeTextTimeTag(std::chrono::sys_seconds receptionTime) {
  // The text is copied in after the 09 byte, using 0-based indexes here. A 19-character text fills
  // indexes 1 to 19, just before the final byte.
  const std::string text = FormatReceptionTime(receptionTime);
  Chunk chunk(21);
  chunk[0] = 0x09;
  std::copy(text.begin(), text.end(), chunk.begin() + 1);
  chunk[20] = 0x0A;  // the byte the loader never stores
  return chunk;
}

}  // namespace quorvane::tools
