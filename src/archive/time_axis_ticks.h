#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quorvane {

// A labelled mark on a time axis (UTC).
struct TimeAxisTick {
  std::chrono::sys_seconds at;
  std::string label;
};

// The marks of a time axis from `from` to `to`: the finest step of a fixed ladder (1 s ... 30 s,
// 1 min ... 30 min, 1 h ... 12 h, days, months, years) that gives at most `maxTicks` marks, put on
// round times of that step and labelled with what the step needs: "2026", "2026-03",
// "2026-03-14", "03-14 06:00", "06:14:30".
std::vector<TimeAxisTick> TimeAxisTicks(std::chrono::sys_seconds from, std::chrono::sys_seconds to,
                                        int maxTicks);

}  // namespace quorvane
