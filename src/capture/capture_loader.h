#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "telemetry/shared_state.h"

namespace quorvane {

// What a loader reports besides filling the shared state.
struct LoaderHooks {
  // One line of the frame dump, without its line end: "002 | 00 41 ".
  std::function<void(std::string_view line)> onDumpLine;
  // A record just decoded; count is its 1-based number in its table.
  std::function<void(FrameKind kind, int count, const TelemetryRecord& record)> onRecord;
};

struct LoadCounters {
  long long chunks = 0;
  long long timeTags = 0;
  long long framesDumped = 0;
  long long shortFrames = 0;
  long long longFrames = 0;
};

enum class LoadStatus { Loaded, Unreadable, ShortTableFull, LongTableFull };

struct LoadOutcome {
  LoadStatus status = LoadStatus::Loaded;
  std::string path;
  std::string reason;  // the system's reason when the file could not be read
  LoadCounters counters;
  bool ok() const { return status == LoadStatus::Loaded; }
};

// WholeFile reads the capture in one piece; Streamed reads it in blocks so that memory stays
// flat for captures of any size.
enum class ReadMode { WholeFile, Streamed };

// Loads one capture into the state: splits, unescapes, takes time tags, dumps every other
// chunk and decodes the two telemetry frame kinds. A full record table ends the load at the
// frame that did not fit, after its dump line. Nothing is ever created on disk.
LoadOutcome LoadCaptureFile(SharedState& state, const std::string& path, const LoaderHooks& hooks,
                            ReadMode mode = ReadMode::WholeFile);

// The same for bytes already in memory (one whole capture).
LoadOutcome LoadCaptureBytes(SharedState& state, std::span<const std::uint8_t> bytes,
                             const LoaderHooks& hooks);

// Takes the reception time out of the current chunk into LastRxTime. `chunk` is the whole
// unescaped chunk, of which the frame buffer holds all but the last byte.
void ReadRxTimeTag(SharedState& state, std::span<const std::uint8_t> chunk);

// The message for a load that did not complete, naming the file and the reason.
std::string DescribeLoadFailure(const LoadOutcome& outcome);

// "002 | 00 41 ": the stored length with at least three digits, then each byte and a blank.
std::string FormatDumpLine(std::span<const std::uint8_t> frameBytes, int frameLength);

}  // namespace quorvane
