/*
 * Converts between sys_seconds and the fixed 19-character UTC text. Formatting uses snprintf;
 * parsing reads fields at fixed positions and checks each range with the chrono calendar types, so
 * any text it accepts is a real instant.
 */
#include "capture/reception_time.h"

#include <cstdio>

namespace quorvane {
namespace {

// Exactly `count` decimal digits at `text[at]`.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  // Does no bounds check: ParseReceptionTime has already checked the length, and four digits at
  // most keep value within int.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string FormatReceptionTime(std::chrono::sys_seconds time) {
  using namespace std::chrono;
  // floor, unlike a cast, gives a time before 1970 its own day and a time of day from 0 to
  // 23:59:59.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<std::chrono::sys_seconds> ParseReceptionTime(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != kReceptionTimeLength) return std::nullopt;
  // Positions of the separators in "YYYY-MM-DD HH:MM:SS".
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto yearNumber = Digits(text, 0, 4);
  const auto monthNumber = Digits(text, 5, 2);
  const auto dayNumber = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  const auto second = Digits(text, 17, 2);
  if (!yearNumber || !monthNumber || !dayNumber || !hour || !minute || !second) {
    return std::nullopt;
  }
  const year_month_day date{year{*yearNumber}, month{static_cast<unsigned>(*monthNumber)},
                            day{static_cast<unsigned>(*dayNumber)}};
  // date.ok() rejects days their month lacks, such as 2019-02-29; a second of 60 passes here only
  // to be checked as a leap second below.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  // Leap seconds are inserted only as the last second of a month's last day.
  const bool leapSecond = *second == 60;
  if (leapSecond &&
      (*hour != 23 || *minute != 59 || date != year_month_day{date.year() / date.month() / last})) {
    return std::nullopt;
  }
  return sys_days{date} + hours{*hour} + minutes{*minute} + seconds{leapSecond ? 59 : *second};
}

}  // namespace quorvane
