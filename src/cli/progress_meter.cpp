/*
 * Draws and clears a single-line progress bar on a terminal. Update redraws at most every 200 ms,
 * Line builds the bar, amounts, rate and time left, and Clear blanks the widest line drawn so far.
 */
#include "cli/progress_meter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace quorvane::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
constexpr int kBarWidth = 20;
constexpr double kMiB = 1024.0 * 1024.0;

std::string Duration(double seconds) {
  // Rounds to the nearest second and prints minutes and seconds: 125.6 s becomes 126, shown as
  // "2:06".
  const auto whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

}  // namespace

bool ShouldShowProgress(std::FILE* messages, bool quiet, std::uint64_t totalBytes) {
  // The terminal check is made on the message stream, because that is where the meter draws.
  return !quiet && totalBytes >= kProgressThresholdBytes && ::isatty(fileno(messages)) == 1;
}

ProgressMeter::ProgressMeter(std::FILE* terminal, std::uint64_t totalBytes)
    : terminal_(terminal), totalBytes_(totalBytes), start_(Clock::now()) {}

std::string ProgressMeter::Line(std::uint64_t bytesDone, std::uint64_t totalBytes, double seconds) {
  // Clamping keeps the fraction at most 1 and stops totalBytes - done from wrapping below zero.
  const std::uint64_t done = std::min(bytesDone, totalBytes);
  // A zero total shows a full bar.
  const double fraction =
      totalBytes == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(totalBytes);
  // The count of '#' is truncated, not rounded: a fraction of 0.49 gives 9.8, so 9 are drawn.
  const int filled = static_cast<int>(fraction * kBarWidth);
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  std::string left = "--:--";
  // Time left is the remaining bytes at the mean rate so far. For example, 30 MiB left at 10 MiB/s
  // gives "0:03".
  if (rate > 0) left = Duration(static_cast<double>(totalBytes - done) / rate);

  char text[160];
  std::snprintf(text, sizeof text, "[%s%s] %.1f of %.1f MiB  %.1f MiB/s  %s left",
                std::string(static_cast<std::size_t>(filled), '#').c_str(),
                std::string(static_cast<std::size_t>(kBarWidth - filled), '-').c_str(),
                static_cast<double>(done) / kMiB, static_cast<double>(totalBytes) / kMiB,
                rate / kMiB, left.c_str());
  return text;
}

void ProgressMeter::Update(std::uint64_t bytesDone) {
  const Clock::time_point now = Clock::now();
  // The first draw, and the first draw after Clear, happens at once; later ones are skipped until
  // 200 ms have passed.
  if (drawnWidth_ != 0 && now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  const std::string line =
      Line(bytesDone, totalBytes_, std::chrono::duration<double>(now - start_).count());
  // Blanks cover the end of a longer line drawn before.
  const std::size_t pad = drawnWidth_ > line.size() ? drawnWidth_ - line.size() : 0;
  std::fprintf(terminal_, "\r%s%s", line.c_str(), std::string(pad, ' ').c_str());
  std::fflush(terminal_);
  // The widest line ever drawn is kept, so Clear and the padding always cover it.
  drawnWidth_ = std::max(drawnWidth_, line.size());
}

void ProgressMeter::Clear() {
  if (drawnWidth_ == 0) return;
  // The closing carriage return leaves the cursor at the start of the blanked line.
  std::fprintf(terminal_, "\r%s\r", std::string(drawnWidth_, ' ').c_str());
  std::fflush(terminal_);
  drawnWidth_ = 0;
}

}  // namespace quorvane::cli
