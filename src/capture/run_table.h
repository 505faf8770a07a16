#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/scratch_file.h"
#include "capture/time_run.h"

namespace quorvane {

// The runs of a file in file order. A few thousand are held in memory; a file of more (many
// short runs) moves them to a scratch file, so that the table's memory stays bounded too.
class RunTable {
 public:
  // False, with `failure` set, when the scratch file cannot be written.
  bool Append(const TimeRun& run, std::string& failure);
  std::uint64_t size() const { return count_; }
  std::uint64_t frames() const { return frames_; }
  // Empties the table for another use.
  void Clear();

  // Reads the runs from the first on; Append is not called between Rewind and the last Read.
  void Rewind();
  // The next run; false at the end (`failure` empty) or when the scratch file cannot be read.
  bool Read(TimeRun& run, std::string& failure);

 private:
  bool Spill(std::string& failure);

  std::vector<TimeRun> held_;
  ScratchFile spilled_;
  std::uint64_t spilledCount_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t readIndex_ = 0;
  std::vector<TimeRun> readBuffer_;
  std::size_t readBufferAt_ = 0;
};

}  // namespace quorvane
