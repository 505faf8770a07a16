#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/shared_state.h"

namespace quorvane::cli {

// A run of consecutive outputs of the decoder, taken as they are decoded and turned into text
// later, on any thread: long-frame rows of the CSV table and frames of the dump. Blocks are
// reused, so their buffers stop growing after the first few.
class OutputBlock {
 public:
  // Rows and dump bytes after which a block is handed on; they bound its memory.
  static constexpr std::size_t kRowsPerBlock = 512;
  static constexpr std::size_t kDumpBytesPerBlock = 128 * 1024;

  void AddCsvRow(const TelemetryRecord& record);
  // The frame buffer as the loader keeps it (element 0 unused) and the stored length.
  void AddDumpFrame(std::span<const std::uint8_t> frameBytes, std::size_t frameLength);
  bool Full() const;
  bool Empty() const { return rxTimeEnds_.empty() && dumpLengths_.empty(); }

  // Writes the texts of what was added: CSV lines and dump lines, each ended by CR LF.
  void Format(char decimalMark);
  std::string_view CsvText() const { return csvText_; }
  std::string_view DumpText() const { return dumpText_; }
  // Empties the block for the next run, keeping its buffers.
  void Clear();

 private:
  // Row r holds channels 0..90 at values_[r * kChannelCount ...]; its reception time ends at
  // rxTimeEnds_[r] in rxTimes_.
  std::vector<double> values_;
  std::string rxTimes_;
  std::vector<std::size_t> rxTimeEnds_;
  // Frame bytes from position 1 on, one frame after another behind one unused byte.
  std::vector<std::uint8_t> dumpBytes_;
  std::vector<std::size_t> dumpLengths_;
  std::string csvText_;
  std::string dumpText_;
};

}  // namespace quorvane::cli
