// Feeds arbitrary bytes to the capture loader as one capture, with record tables of two slots
// so that full tables are reached too, and formats every dump line as the window would.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "capture/capture_loader.h"
#include "formats/csv_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane;
  SharedState state(2);
  StartBatch(state);
  std::size_t dumped = 0;
  LoaderHooks hooks;
  hooks.onDumpLine = [&](std::string_view line) {
    std::string withEnd(line);
    withEnd += "\r\n";
    dumped += withEnd.size();
  };
  hooks.onRecord = [&](FrameKind kind, int, const TelemetryRecord& record) {
    if (kind == FrameKind::Long) dumped += CsvRecordLine(record, ',').size();
  };
  const LoadOutcome outcome = LoadCaptureBytes(state, std::span(data, size), hooks);
  // A table of two slots never takes a third record.
  if (outcome.counters.shortFrames > 2 || outcome.counters.longFrames > 2) __builtin_trap();
  if (RecordCount(state, FrameKind::Long) > 2) __builtin_trap();
  dumped += BuildCsvTable(state, '.').size();
  // Keeps the formatting from being optimised away.
  [[maybe_unused]] static volatile std::size_t formattedBytes;
  formattedBytes = dumped;
  return 0;
}
