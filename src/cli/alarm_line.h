#pragma once

#include <string>
#include <string_view>

#include "limits/limit_checker.h"

namespace quorvane::cli {

// The header of the --alarms CSV, without its line end.
std::string_view AlarmCsvHeader();
// One state change as a line of the --alarms CSV, without its line end: "record;time;channel;
// value;previous;state" with the value as its box shows it in the locale's decimal mark. The
// time comes from a capture and is kept from being read as a formula.
void AppendAlarmCsvLine(std::string& out, const LimitChange& change, std::string_view rxTime,
                        char decimalMark);
// The same change told in one message line: "alarm: long record 12 at TIME: long:Curr UHF 612.5
// yellow-high -> red-high".
std::string AlarmMessage(const LimitChange& change, std::string_view rxTime, char decimalMark);

}  // namespace quorvane::cli
