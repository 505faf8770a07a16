#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "capture/run_table.h"

namespace quorvane {

// Finds the runs of a SatNOGS export as its frame lines pass in file order: each run is a
// longest stretch of frames whose times only fall (an export, newest first) or only rise (one
// saved oldest first). Several exports joined give a run each; a file out of order, many.
class TimeRunBuilder {
 public:
  explicit TimeRunBuilder(RunTable& table) : table_(table) {}

  // One frame line: its time, where it is in the file (without its line end) and the length of
  // its frame. False, with `failure` set, when the table cannot take another run.
  bool Add(std::chrono::sys_seconds time, std::uint64_t begin, std::uint64_t end,
           std::size_t frameBytes, std::string& failure);
  // After the last line.
  bool Finish(std::string& failure);

 private:
  enum class Trend { None, Flat, Rising, Falling };

  void Start(std::chrono::sys_seconds time, std::uint64_t begin, std::uint64_t end,
             std::size_t frameBytes);
  void Extend(std::chrono::sys_seconds time, std::uint64_t end, std::size_t frameBytes,
              bool sameSecond);
  bool SecondGroupHasRoom(std::size_t frameBytes) const;

  RunTable& table_;
  Trend trend_ = Trend::None;
  TimeRun run_;
  std::chrono::sys_seconds last_{};
  // The frames of the run's last second.
  std::size_t groupFrames_ = 0;
  std::size_t groupBytes_ = 0;
};

}  // namespace quorvane
