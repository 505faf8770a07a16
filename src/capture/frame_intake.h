#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/chunk_sink.h"
#include "telemetry/shared_state.h"

namespace quorvane {

// What loading reports besides filling the shared state.
struct LoaderHooks {
  // One line of the frame dump, without its line end: "002 | 00 41 ".
  std::function<void(std::string_view line)> onDumpLine;
  // A record just decoded; count is its 1-based number in its table.
  std::function<void(FrameKind kind, int count, const TelemetryRecord& record)> onRecord;
  // Each dumped frame unformatted, for a caller that formats its lines elsewhere: the frame
  // buffer (element 0 unused) and the stored length.
  std::function<void(std::span<const std::uint8_t> frameBytes, std::size_t frameLength)>
      onDumpFrame{};
  // Every chunk taken, after its time is read or its dump line written (before decoding):
  // `isTimeTag` tells a reception-time tag, whose time is then in LastRxTime, from a frame.
  std::function<void(std::span<const std::uint8_t> chunk, bool isTimeTag)> onChunk = nullptr;
};

struct LoadCounters {
  long long chunks = 0;
  long long timeTags = 0;
  long long framesDumped = 0;
  long long shortFrames = 0;
  long long longFrames = 0;
  // Pieces longer than the splitter holds; they are neither dumped nor decoded.
  long long oversizedChunks = 0;
  // Text frame lists: frames equal to one already loaded from the same file, and lines that
  // did not read as a frame, with the 1-based number of the first of them (0: none).
  long long duplicateFrames = 0;
  long long unreadableLines = 0;
  long long firstUnreadableLine = 0;
};

// Adds the counts of `more` to `total` (several files of one batch); which line was the first
// unreadable one stays `total`'s to choose.
inline void AddCounts(LoadCounters& total, const LoadCounters& more) {
  total.chunks += more.chunks;
  total.timeTags += more.timeTags;
  total.framesDumped += more.framesDumped;
  total.shortFrames += more.shortFrames;
  total.longFrames += more.longFrames;
  total.oversizedChunks += more.oversizedChunks;
  total.duplicateFrames += more.duplicateFrames;
  total.unreadableLines += more.unreadableLines;
}

enum class LoadStatus { Loaded, Unreadable, ShortTableFull, LongTableFull, Cancelled };

// What a full record table does to the frames that follow.
enum class FullTablePolicy {
  // Loading a batch of files stops at the first frame that does not fit.
  EndsBatch,
  // Live reception goes on: frames of the full kind are still dumped, only not stored.
  SkipsKind,
};

// The chunk rules, applied to every chunk of every source: a chunk whose first byte is 9 is a
// reception-time tag; every other chunk is dumped, and chunks of the two telemetry lengths are
// decoded into the record tables.
class FrameIntake : public ChunkSink {
 public:
  FrameIntake(SharedState& state, LoaderHooks hooks,
              FullTablePolicy policy = FullTablePolicy::EndsBatch);

  void AcceptChunk(std::span<const std::uint8_t> chunk) override;
  void AcceptOversizedChunk(std::size_t escapedLength) override;
  bool Stopped() const override { return status_ != LoadStatus::Loaded; }

  // Ends the intake as a failed file does; later chunks are ignored.
  void Stop(LoadStatus status) { status_ = status; }
  LoadStatus status() const { return status_; }
  const LoadCounters& counters() const { return counters_; }
  // With FullTablePolicy::SkipsKind: whether frames of a kind no longer fit.
  bool TableFull(FrameKind kind) const {
    return kind == FrameKind::Short ? shortTableFull_ : longTableFull_;
  }

 private:
  void Decode(FrameKind kind);

  SharedState& state_;
  LoaderHooks hooks_;
  FullTablePolicy policy_;
  LoadStatus status_ = LoadStatus::Loaded;
  LoadCounters counters_;
  bool shortTableFull_ = false;
  bool longTableFull_ = false;
};

// Takes the reception time out of the current chunk into LastRxTime. `chunk` is the whole
// unescaped chunk, of which the frame buffer holds all but the last byte.
void ReadRxTimeTag(SharedState& state, std::span<const std::uint8_t> chunk);

// "002 | 00 41 ": the stored length with at least three digits, then each byte and a blank.
std::string FormatDumpLine(std::span<const std::uint8_t> frameBytes, std::size_t frameLength);
// The same line appended to `out`.
void AppendDumpLine(std::string& out, std::span<const std::uint8_t> frameBytes,
                    std::size_t frameLength);

}  // namespace quorvane
