#include "capture/frame_intake.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>

#include "capture/reception_time.h"
#include "capture/time_tag_chunk.h"
#include "telemetry/frame_decoder.h"

namespace quorvane {
namespace {

// "00 ", "01 ", ... "FF ": a byte as the dump writes it, padded to four bytes.
constexpr auto kByteTexts = [] {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<std::array<char, 4>, 256> texts{};
  for (std::size_t byte = 0; byte < 256; ++byte)
    texts[byte] = {kDigits[byte >> 4], kDigits[byte & 0x0F], ' ', ' '};
  return texts;
}();

// gr-satellites writes the reception time as 09 and a big-endian count of milliseconds since
// 1970. Only counts that fall between 2000 and 2100 are taken for that form, so a text tag of
// nine bytes is still read as text.
std::optional<std::string> BinaryRxTime(std::span<const std::uint8_t> chunk) {
  if (chunk.size() != 9) return std::nullopt;
  std::uint64_t millis = 0;
  for (std::size_t i = 1; i < 9; ++i) millis = (millis << 8) | chunk[i];
  constexpr std::uint64_t kYear2000 = 946684800000ULL;
  constexpr std::uint64_t kYear2100 = 4102444800000ULL;
  if (millis < kYear2000 || millis >= kYear2100) return std::nullopt;

  using namespace std::chrono;
  return FormatReceptionTime(sys_seconds{duration_cast<seconds>(milliseconds(millis))});
}

}  // namespace

FrameIntake::FrameIntake(SharedState& state, LoaderHooks hooks, FullTablePolicy policy)
    : state_(state), hooks_(std::move(hooks)), policy_(policy) {}

void FrameIntake::AcceptOversizedChunk(std::size_t) {
  if (Stopped()) return;
  ++counters_.oversizedChunks;
}

void FrameIntake::AcceptChunk(std::span<const std::uint8_t> chunk) {
  if (Stopped() || chunk.empty()) return;
  ++counters_.chunks;
  // The last byte of a chunk is never stored: frame kinds are told apart by the stored length.
  const std::size_t frameLength = chunk.size() - 1;
  state_.FrameLength = frameLength;
  if (state_.FrameBytes.size() < chunk.size()) state_.FrameBytes.resize(chunk.size(), 0);
  std::copy(chunk.begin(), chunk.end() - 1, state_.FrameBytes.begin() + 1);

  if (IsTimeTagChunk(chunk)) {
    ReadRxTimeTag(state_, chunk);
    ++counters_.timeTags;
    if (hooks_.onChunk) hooks_.onChunk(chunk, true);
    return;
  }
  ++counters_.framesDumped;
  if (hooks_.onDumpFrame) hooks_.onDumpFrame(state_.FrameBytes, frameLength);
  if (hooks_.onDumpLine) hooks_.onDumpLine(FormatDumpLine(state_.FrameBytes, frameLength));
  if (hooks_.onChunk) hooks_.onChunk(chunk, false);

  if (frameLength == kShortFrameLength) {
    Decode(FrameKind::Short);
  } else if (frameLength == kLongFrameLength) {
    Decode(FrameKind::Long);
  }
}

void FrameIntake::Decode(FrameKind kind) {
  const bool isShort = kind == FrameKind::Short;
  if (TableFull(kind)) return;
  if (DecodeFrame(state_, kind) == DecodeStatus::TableFull) {
    if (policy_ == FullTablePolicy::EndsBatch) {
      status_ = isShort ? LoadStatus::ShortTableFull : LoadStatus::LongTableFull;
    } else {
      (isShort ? shortTableFull_ : longTableFull_) = true;
    }
    return;
  }
  ++(isShort ? counters_.shortFrames : counters_.longFrames);
  if (hooks_.onRecord) {
    const int count = RecordCount(state_, kind);
    hooks_.onRecord(kind, count, LatestRecord(state_, kind));
  }
}

void ReadRxTimeTag(SharedState& state, std::span<const std::uint8_t> chunk) {
  if (auto binary = BinaryRxTime(chunk)) {
    state.LastRxTime = std::move(*binary);
    return;
  }
  // Stored positions 2 onwards, at most kReceptionTimeLength of them.
  const std::size_t stored = state.FrameLength >= 2 ? state.FrameLength - 1 : 0;
  const auto* first = reinterpret_cast<const char*>(state.FrameBytes.data() + 2);
  state.LastRxTime.assign(first, std::min(stored, kReceptionTimeLength));
}

std::string FormatDumpLine(std::span<const std::uint8_t> frameBytes, std::size_t frameLength) {
  std::string line;
  AppendDumpLine(line, frameBytes, frameLength);
  return line;
}

void AppendDumpLine(std::string& out, std::span<const std::uint8_t> frameBytes,
                    std::size_t frameLength) {
  // The stored length with at least three digits.
  char length[24];
  const char* lengthEnd = std::to_chars(length, length + sizeof length, frameLength).ptr;
  const std::size_t lengthDigits = static_cast<std::size_t>(lengthEnd - length);
  if (lengthDigits < 3) out.append(3 - lengthDigits, '0');
  out.append(length, lengthDigits);
  out += " | ";
  // Written in place from a table of the 256 byte texts: the dump formats every byte of every
  // frame. Each text is copied as four bytes, the fourth overwritten by the next text.
  const std::size_t prefix = out.size();
  out.resize(prefix + 3 * frameLength + 1);
  char* text = out.data() + prefix;
  for (std::size_t j = 1; j <= frameLength; ++j) {
    std::memcpy(text, kByteTexts[frameBytes[j]].data(), 4);
    text += 3;
  }
  out.pop_back();
}

}  // namespace quorvane
