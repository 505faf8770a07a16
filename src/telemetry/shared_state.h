#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

inline constexpr int kChannelCount = 91;
inline constexpr int kDefaultRecordCapacity = 1000;
// Frame buffer positions 1..512 exist from the start; longer chunks make it grow.
inline constexpr std::size_t kInitialFrameBufferSize = 513;

enum class FrameKind { Short, Long };

// One decoded telemetry frame.
struct TelemetryRecord {
  std::string RxTime;   // bytes of the last time tag, copied when the frame was decoded
  std::string ObcTime;  // on-board clock, "2018/12/09 13:45:07"
  std::array<double, kChannelCount> Values{};
};

// Everything the window (or one command-line run) shares between loading, display and export.
// Record tables are never wiped: a new batch only resets the counters, so slots above the
// counters keep what an earlier batch left there.
struct SharedState {
  explicit SharedState(int recordCapacity = kDefaultRecordCapacity);

  // Record p (1-based) is stored at index p - 1; the tables grow as records arrive, up to the
  // capacity. With a capacity of 0 (streaming use) the tables hold one slot that every frame
  // overwrites and the counters grow without bound.
  int RecordCapacity;
  std::vector<TelemetryRecord> ShortRecords;
  std::vector<TelemetryRecord> LongRecords;
  std::optional<int> ShortCount;  // holds no value until the first batch starts
  int LongCount = 0;

  std::vector<std::uint8_t> FrameBytes;  // position j of the current chunk at index j; 0 unused
  std::size_t FrameLength = 0;
  std::string LastRxTime;
};

// A batch starts by emptying both tables through their counters.
void StartBatch(SharedState& state);

FrameKind FrameKindOfChannel(int channel);
// Count of a table as a number: an empty ShortCount counts as 0.
int RecordCount(const SharedState& state, FrameKind kind);
// Count of a table as the window writes it: an empty ShortCount is the empty text.
std::string RecordCountText(const SharedState& state, FrameKind kind);
// The record just decoded into a table: the last counted one, or the streaming slot.
const TelemetryRecord& LatestRecord(const SharedState& state, FrameKind kind);
// The record at a 1-based position, or nullptr when the position addresses no slot. A slot
// within the capacity that no record has reached yet reads as an empty record.
const TelemetryRecord* RecordAt(const SharedState& state, FrameKind kind, int position);
// The record the window shows at a position: none for an empty table, whose slots only hold
// what an earlier batch left there.
const TelemetryRecord* ShownRecord(const SharedState& state, FrameKind kind, int position);

}  // namespace quorvane
