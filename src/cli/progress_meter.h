#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quorvane::cli {

// Inputs smaller than this load too quickly for a progress line to help.
inline constexpr std::uint64_t kProgressThresholdBytes = 4 << 20;

// Whether a run shows progress: only on a terminal, never with --quiet, and only for inputs
// large enough to take a while.
bool ShouldShowProgress(std::FILE* messages, bool quiet, std::uint64_t totalBytes);

// One line on the terminal, redrawn in place with a carriage return: bytes read of the total,
// the rate and the time left. Redrawn at most a few times a second; Clear blanks the line so
// the messages and the summary that follow start on a clean one.
class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;

  ProgressMeter(std::FILE* terminal, std::uint64_t totalBytes);
  void Update(std::uint64_t bytesDone);
  void Clear();

  // The text of the line, without the carriage return; public for tests.
  static std::string Line(std::uint64_t bytesDone, std::uint64_t totalBytes, double seconds);

 private:
  std::FILE* terminal_;
  std::uint64_t totalBytes_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
  std::size_t drawnWidth_ = 0;
};

}  // namespace quorvane::cli
