/*
 * Chooses the finest step of a fixed ladder whose estimated number of marks fits the limit, then
 * places marks on round times of that step. Months and years are placed by counting calendar
 * months, steps of several days by counting days within each month, and every other step at
 * multiples of its length since 1970. Each mark is labelled with as much of the date and time as
 * its unit needs.
 */
#include "archive/time_axis_ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "archive/summary_row.h"

namespace quorvane {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

enum class Unit { Second, Minute, Hour, Day, Month, Year };

struct Step {
  Unit unit;
  int count;
};

// Finest first. Days stop at 15 and months at 6: beyond them the next unit reads better.
constexpr std::array kLadder = {
    Step{Unit::Second, 1},  Step{Unit::Second, 2},  Step{Unit::Second, 5},  Step{Unit::Second, 10},
    Step{Unit::Second, 15}, Step{Unit::Second, 30}, Step{Unit::Minute, 1},  Step{Unit::Minute, 2},
    Step{Unit::Minute, 5},  Step{Unit::Minute, 10}, Step{Unit::Minute, 15}, Step{Unit::Minute, 30},
    Step{Unit::Hour, 1},    Step{Unit::Hour, 2},    Step{Unit::Hour, 3},    Step{Unit::Hour, 6},
    Step{Unit::Hour, 12},   Step{Unit::Day, 1},     Step{Unit::Day, 2},     Step{Unit::Day, 5},
    Step{Unit::Day, 10},    Step{Unit::Month, 1},   Step{Unit::Month, 2},   Step{Unit::Month, 3},
    Step{Unit::Month, 6},   Step{Unit::Year, 1},    Step{Unit::Year, 2},    Step{Unit::Year, 5},
    Step{Unit::Year, 10},   Step{Unit::Year, 20},   Step{Unit::Year, 50},   Step{Unit::Year, 100}};

// The step's length for the fixed units; months and years are walked on the calendar.
seconds FixedLength(Step step) {
  // Months and years return zero here; TimeAxisTicks handles them before it ever uses this length.
  switch (step.unit) {
    case Unit::Second:
      return seconds(step.count);
    case Unit::Minute:
      return minutes(step.count);
    case Unit::Hour:
      return hours(step.count);
    case Unit::Day:
      return days(step.count);
    default:
      return seconds(0);
  }
}

// About how long a step is, to count the marks it gives.
double ApproximateSeconds(Step step) {
  // These are the mean Gregorian month and year (365.2425 days), which is close enough for
  // counting marks.
  if (step.unit == Unit::Month) return step.count * 2'629'746.0;
  if (step.unit == Unit::Year) return step.count * 31'556'952.0;
  return static_cast<double>(FixedLength(step).count());
}

// Flooring to days keeps the date and time of day correct for times before 1970. Hour and minute
// marks share the month-day plus hh:mm form, and second marks show only the time.
std::string Label(sys_seconds at, Unit unit) {
  const sys_days day = std::chrono::floor<days>(at);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss time(at - day);
  const int year = static_cast<int>(date.year());
  const unsigned month = static_cast<unsigned>(date.month());
  const unsigned dayOfMonth = static_cast<unsigned>(date.day());
  const long hour = time.hours().count();
  const long minute = time.minutes().count();
  const long second = static_cast<long>(time.seconds().count());
  char text[32];
  switch (unit) {
    case Unit::Year:
      std::snprintf(text, sizeof text, "%04d", year);
      break;
    case Unit::Month:
      std::snprintf(text, sizeof text, "%04d-%02u", year, month);
      break;
    case Unit::Day:
      std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, dayOfMonth);
      break;
    case Unit::Hour:
    case Unit::Minute:
      std::snprintf(text, sizeof text, "%02u-%02u %02ld:%02ld", month, dayOfMonth, hour, minute);
      break;
    case Unit::Second:
      std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hour, minute, second);
      break;
  }
  return text;
}

}  // namespace

// Reversed bounds are swapped and the limit is at least one mark.
std::vector<TimeAxisTick> TimeAxisTicks(sys_seconds from, sys_seconds to, int maxTicks) {
  std::vector<TimeAxisTick> ticks;
  if (to < from) std::swap(from, to);
  maxTicks = std::max(maxTicks, 1);
  const double span = static_cast<double>((to - from).count());
  // If no step fits, the coarsest one is used.
  Step step = kLadder.back();
  for (const Step candidate : kLadder) {
    // The estimate is floor(span / step) + 1. Example: an hour with 7 marks allowed rejects 5 min
    // (13 marks) and takes 10 min (7 marks).
    if (std::floor(span / ApproximateSeconds(candidate)) + 1 <= maxTicks) {
      step = candidate;
      break;
    }
  }
  if (step.unit == Unit::Month || step.unit == Unit::Year) {
    // Months counted from year 0, so a 3-month step marks January, April, July and October.
    const std::chrono::year_month_day first{std::chrono::floor<days>(from)};
    const int perStep = step.unit == Unit::Year ? 12 * step.count : step.count;
    long long months = static_cast<long long>(static_cast<int>(first.year())) * 12 +
                       static_cast<unsigned>(first.month()) - 1;
    months = BucketStart(months, perStep);
    for (;; months += perStep) {
      const std::chrono::year_month_day date{
          std::chrono::year(static_cast<int>(months / 12)),
          std::chrono::month(static_cast<unsigned>(months % 12) + 1), std::chrono::day(1)};
      const sys_seconds at{sys_days(date)};
      // Marks stop once past `to`; earlier ones are skipped without ending the walk.
      if (at > to) break;
      if (at >= from) ticks.push_back({at, Label(at, step.unit)});
    }
    return ticks;
  }
  if (step.unit == Unit::Day && step.count > 1) {
    // Days counted within each month (the 1st, 11th and 21st), leaving out a last mark that
    // would stand closer than a step to the next month's first.
    const std::chrono::year_month_day first{std::chrono::floor<days>(from)};
    // The walk starts at the month of `from` and runs while a month's first day is not after `to`.
    for (auto month = first.year() / first.month(); sys_days(month / 1) <= to;
         month += std::chrono::months(1)) {
      const unsigned last = static_cast<unsigned>((month / std::chrono::last).day());
      // Example: with a 10-day step, a 31-day month gets the 1st, 11th and 21st. February (28
      // days) drops the 21st because 21+10 is more than 29, as only 8 days would separate it from
      // March 1st.
      for (unsigned day = 1; day + step.count <= last + 1; day += step.count) {
        const sys_seconds at{sys_days(month / day)};
        if (at >= from && at <= to) ticks.push_back({at, Label(at, step.unit)});
      }
    }
    return ticks;
  }
  const long long length = FixedLength(step).count();
  const long long start = from.time_since_epoch().count();
  // The first multiple of the step's length at or after the start.
  for (long long at = BucketStart(start + length - 1, length); at <= to.time_since_epoch().count();
       at += length) {
    ticks.push_back({sys_seconds(seconds(at)), Label(sys_seconds(seconds(at)), step.unit)});
  }
  return ticks;
}

}  // namespace quorvane
