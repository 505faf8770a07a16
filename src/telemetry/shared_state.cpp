/*
 * Builds the shared state and answers questions about its record tables: counts, the latest record
 * and the record at a position. A capacity of 0 turns each table into one slot that every frame
 * overwrites.
 */
#include "telemetry/shared_state.h"

namespace quorvane {

// A positive capacity starts with empty tables that grow as records arrive, while a capacity of 0
// or less gives each table its one slot.
SharedState::SharedState(int recordCapacity)
    : RecordCapacity(recordCapacity),
      ShortRecords(recordCapacity > 0 ? 0 : 1),
      LongRecords(recordCapacity > 0 ? 0 : 1),
      FrameBytes(kInitialFrameBufferSize, 0) {}

void StartBatch(SharedState& state) {
  state.ShortCount = 0;
  state.LongCount = 0;
}

FrameKind FrameKindOfChannel(int channel) {
  return channel < 10 ? FrameKind::Short : FrameKind::Long;
}

int RecordCount(const SharedState& state, FrameKind kind) {
  return kind == FrameKind::Short ? state.ShortCount.value_or(0) : state.LongCount;
}

std::string RecordCountText(const SharedState& state, FrameKind kind) {
  if (kind == FrameKind::Short && !state.ShortCount) return {};
  return std::to_string(RecordCount(state, kind));
}

const TelemetryRecord& LatestRecord(const SharedState& state, FrameKind kind) {
  const auto& table = kind == FrameKind::Short ? state.ShortRecords : state.LongRecords;
  if (state.RecordCapacity == 0) return table.front();
  // Record n (1-based) sits at index n - 1, so a count of 3 reads table[2].
  return table[static_cast<std::size_t>(RecordCount(state, kind) - 1)];
}

const TelemetryRecord* RecordAt(const SharedState& state, FrameKind kind, int position) {
  const auto& table = kind == FrameKind::Short ? state.ShortRecords : state.LongRecords;
  // A streaming table keeps no addressable history.
  if (state.RecordCapacity == 0) return nullptr;
  // Position 0, or one past the capacity such as 1001 with the default 1000, addresses no slot.
  if (position < 1 || position > state.RecordCapacity) return nullptr;
  // Slots not yet reached hold what a fresh table holds.
  static const TelemetryRecord kEmptySlot{};
  if (position > static_cast<int>(table.size())) return &kEmptySlot;
  return &table[static_cast<std::size_t>(position - 1)];
}

const TelemetryRecord* ShownRecord(const SharedState& state, FrameKind kind, int position) {
  if (RecordCount(state, kind) == 0) return nullptr;
  return RecordAt(state, kind, position);
}

}  // namespace quorvane
