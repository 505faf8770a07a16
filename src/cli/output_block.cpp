/*
 * Collects CSV rows and dump frames in flat buffers as they arrive and formats them later in one
 * pass. Full tells when to hand a block on, and Clear readies it for reuse. Format must run after
 * the adds and before CsvText or DumpText are read.
 */
#include "cli/output_block.h"

#include "capture/frame_intake.h"
#include "cli/output_target.h"
#include "formats/csv_table.h"

namespace quorvane::cli {

void OutputBlock::AddCsvRow(const TelemetryRecord& record) {
  values_.insert(values_.end(), record.Values.begin(), record.Values.end());
  // Reception times are stored end to end with their end offsets. For example, "a1" and "bbb" give
  // rxTimes_ "a1bbb" and ends 2 and 5.
  rxTimes_ += record.RxTime;
  rxTimeEnds_.push_back(rxTimes_.size());
}

void OutputBlock::AddDumpFrame(std::span<const std::uint8_t> frameBytes, std::size_t frameLength) {
  // One placeholder byte, added once per block, stands for element 0 of the first frame.
  if (dumpBytes_.empty()) dumpBytes_.push_back(0);
  // Copying starts at position 1 and skips the unused element 0, so frameBytes must hold at least
  // frameLength + 1 bytes.
  const auto first = frameBytes.begin() + 1;
  dumpBytes_.insert(dumpBytes_.end(), first, first + static_cast<std::ptrdiff_t>(frameLength));
  dumpLengths_.push_back(frameLength);
}

bool OutputBlock::Full() const {
  return rxTimeEnds_.size() >= kRowsPerBlock || dumpBytes_.size() >= kDumpBytesPerBlock;
}

void OutputBlock::Format(char decimalMark) {
  std::size_t rxTimeStart = 0;
  for (std::size_t row = 0; row < rxTimeEnds_.size(); ++row) {
    const std::string_view rxTime(rxTimes_.data() + rxTimeStart, rxTimeEnds_[row] - rxTimeStart);
    rxTimeStart = rxTimeEnds_[row];
    const std::span<const double, kChannelCount> values(values_.data() + row * kChannelCount,
                                                        kChannelCount);
    AppendCsvRecordLine(csvText_, rxTime, values, decimalMark);
  }
  // Each frame is viewed from the byte before its first, which stands for the unused
  // element 0 of the loader's buffer.
  std::size_t frameStart = 1;
  for (const std::size_t length : dumpLengths_) {
    // With lengths 3 and 2, the first frame is subspan(0, 4) and the second is subspan(3, 3). The
    // second frame's first byte is the last byte of the frame before it, acting as its unused
    // element.
    const auto frame =
        std::span<const std::uint8_t>(dumpBytes_).subspan(frameStart - 1, length + 1);
    AppendDumpLine(dumpText_, frame, length);
    dumpText_ += kLineEnd;
    frameStart += length;
  }
}

void OutputBlock::Clear() {
  values_.clear();
  rxTimes_.clear();
  rxTimeEnds_.clear();
  dumpBytes_.clear();
  dumpLengths_.clear();
  csvText_.clear();
  dumpText_.clear();
}

}  // namespace quorvane::cli
