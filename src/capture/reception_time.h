#pragma once

#include <chrono>
#include <string>

namespace quorvane {

// A reception time in the text form of time tags: "2018-12-09 13:45:07", UTC.
std::string FormatReceptionTime(std::chrono::sys_seconds time);

}  // namespace quorvane
