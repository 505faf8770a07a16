#include "capture/capture_loader.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "capture/byte_readers.h"
#include "capture/kiss_splitter.h"
#include "capture/reception_time.h"
#include "telemetry/frame_decoder.h"

namespace quorvane {
namespace {

constexpr std::uint8_t kTimeTagMarker = 9;
constexpr std::size_t kRxTimeLength = 19;
constexpr std::size_t kReadBlockSize = 1 << 20;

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

// Runs the chunk rules over the pieces of one capture and stops at the first full table.
class ChunkProcessor {
 public:
  ChunkProcessor(SharedState& state, const LoaderHooks& hooks, LoadOutcome& outcome)
      : state_(state), hooks_(hooks), outcome_(outcome) {}

  bool stopped() const { return !outcome_.ok(); }

  void Process(std::span<const std::uint8_t> piece) {
    if (stopped()) return;
    UnescapeKiss(piece, chunk_);
    ++outcome_.counters.chunks;
    // The last byte of a chunk is never stored: frame kinds are told apart by the stored length.
    const int frameLength = static_cast<int>(chunk_.size()) - 1;
    state_.FrameLength = frameLength;
    if (state_.FrameBytes.size() < chunk_.size()) state_.FrameBytes.resize(chunk_.size(), 0);
    std::copy(chunk_.begin(), chunk_.end() - 1, state_.FrameBytes.begin() + 1);

    // A one-byte chunk stores nothing; it is dumped as an empty line rather than read as a
    // time tag from whatever an earlier chunk left in the buffer.
    if (frameLength >= 1 && state_.FrameBytes[1] == kTimeTagMarker) {
      ReadRxTimeTag(state_, chunk_);
      ++outcome_.counters.timeTags;
      return;
    }
    ++outcome_.counters.framesDumped;
    if (hooks_.onDumpLine) hooks_.onDumpLine(FormatDumpLine(state_.FrameBytes, frameLength));

    FrameKind kind;
    if (frameLength == kShortFrameLength) {
      kind = FrameKind::Short;
    } else if (frameLength == kLongFrameLength) {
      kind = FrameKind::Long;
    } else {
      return;
    }
    if (DecodeFrame(state_, kind) == DecodeStatus::TableFull) {
      outcome_.status =
          kind == FrameKind::Short ? LoadStatus::ShortTableFull : LoadStatus::LongTableFull;
      return;
    }
    if (kind == FrameKind::Short) {
      ++outcome_.counters.shortFrames;
    } else {
      ++outcome_.counters.longFrames;
    }
    if (hooks_.onRecord) {
      const int count = RecordCount(state_, kind);
      const auto& table = kind == FrameKind::Short ? state_.ShortRecords : state_.LongRecords;
      const std::size_t slot = state_.RecordCapacity > 0 ? static_cast<std::size_t>(count - 1) : 0;
      hooks_.onRecord(kind, count, table[slot]);
    }
  }

 private:
  SharedState& state_;
  const LoaderHooks& hooks_;
  LoadOutcome& outcome_;
  std::vector<std::uint8_t> chunk_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void ReadRxTimeTag(SharedState& state, std::span<const std::uint8_t> chunk) {
  if (auto binary = BinaryRxTime(chunk)) {
    state.LastRxTime = std::move(*binary);
    return;
  }
  state.LastRxTime.clear();
  for (int i = 2; i <= state.FrameLength && state.LastRxTime.size() < kRxTimeLength; ++i) {
    state.LastRxTime.push_back(static_cast<char>(state.FrameBytes[static_cast<std::size_t>(i)]));
  }
}

std::string FormatDumpLine(std::span<const std::uint8_t> frameBytes, int frameLength) {
  // The stored length with at least three digits; chunks are never empty, so it is never
  // negative.
  char length[16];
  const char* lengthEnd = std::to_chars(length, length + sizeof length, frameLength).ptr;
  const std::size_t lengthDigits = static_cast<std::size_t>(lengthEnd - length);
  std::string line(lengthDigits < 3 ? 3 - lengthDigits : 0, '0');
  line.append(length, lengthDigits);
  line += " | ";
  // Written in place: the dump formats every byte of every frame.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::size_t prefix = line.size();
  line.resize(prefix + 3 * static_cast<std::size_t>(frameLength > 0 ? frameLength : 0));
  char* out = line.data() + prefix;
  for (int j = 1; j <= frameLength; ++j) {
    const std::uint8_t byte = frameBytes[static_cast<std::size_t>(j)];
    *out++ = kDigits[byte >> 4];
    *out++ = kDigits[byte & 0x0F];
    *out++ = ' ';
  }
  return line;
}

LoadOutcome LoadCaptureBytes(SharedState& state, std::span<const std::uint8_t> bytes,
                             const LoaderHooks& hooks) {
  LoadOutcome outcome;
  ChunkProcessor processor(state, hooks, outcome);
  KissSplitter splitter([&](std::span<const std::uint8_t> piece) { processor.Process(piece); });
  splitter.Feed(bytes);
  return outcome;
}

LoadOutcome LoadCaptureFile(SharedState& state, const std::string& path, const LoaderHooks& hooks,
                            ReadMode mode) {
  LoadOutcome outcome;
  outcome.path = path;
  const auto fail = [&](int error) {
    outcome.status = LoadStatus::Unreadable;
    outcome.reason = std::strerror(error);
    return outcome;
  };

  // "rb" never creates a missing file.
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return fail(errno);

  ChunkProcessor processor(state, hooks, outcome);
  KissSplitter splitter([&](std::span<const std::uint8_t> piece) { processor.Process(piece); });

  std::vector<std::uint8_t> buffer;
  if (mode == ReadMode::WholeFile) {
    // Read everything before splitting; a read error leaves the state untouched.
    std::uint8_t block[1 << 16];
    for (;;) {
      const std::size_t got = std::fread(block, 1, sizeof block, file.get());
      buffer.insert(buffer.end(), block, block + got);
      if (got < sizeof block) break;
    }
    if (std::ferror(file.get())) return fail(errno ? errno : EIO);
    splitter.Feed(buffer);
    return outcome;
  }

  buffer.resize(kReadBlockSize);
  while (!processor.stopped()) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    splitter.Feed(std::span<const std::uint8_t>(buffer.data(), got));
    if (got < buffer.size()) break;
  }
  if (std::ferror(file.get()) && !processor.stopped()) return fail(errno ? errno : EIO);
  return outcome;
}

std::string DescribeLoadFailure(const LoadOutcome& outcome) {
  switch (outcome.status) {
    case LoadStatus::Loaded:
      return {};
    case LoadStatus::Unreadable:
      return "Cannot read the capture file \"" + outcome.path + "\": " + outcome.reason +
             ". Loading stopped; what was loaded before is kept.";
    case LoadStatus::ShortTableFull:
    case LoadStatus::LongTableFull:
      return std::string("The ") +
             (outcome.status == LoadStatus::ShortTableFull ? "short" : "long") +
             "-frame record table is full while loading \"" + outcome.path +
             "\". Loading stopped at the first frame that did not fit; the records before it "
             "are kept.";
  }
  return {};
}

}  // namespace quorvane
