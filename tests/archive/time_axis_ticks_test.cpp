/*
 * Checks that TimeAxisTicks picks calendar-aligned marks for a time range, with labels that narrow
 * as the range shrinks. Each table case turns its two endpoints into times with At and asks for at
 * most maxTicks marks. It then compares the labels in order, checks that every mark lies inside
 * the range, and checks that the count stays within the limit. A separate test steps by month
 * across the February of a leap year and compares the marks' times, formatted by
 * FormatReceptionTime.
 */
#include "archive/time_axis_ticks.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "capture/reception_time.h"
#include "support/case_names.h"

namespace quorvane::testing {
namespace {

using std::chrono::seconds;

// "YYYY-MM-DD HH:MM:SS" as a time.
std::chrono::sys_seconds At(const char* text) {
  int year = 0;
  unsigned month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  // Any field sscanf cannot parse keeps the zero set above, so every case here spells out all six
  // fields.
  std::sscanf(text, "%d-%u-%u %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
  // The date becomes midnight of that day, and the time of day is added to it: "2026-03-14
  // 06:14:09" is 14 March plus 6 h, 14 min and 9 s.
  return std::chrono::sys_days(std::chrono::year(year) / month / day) + std::chrono::hours(hour) +
         std::chrono::minutes(minute) + seconds(second);
}

// A range, the most marks, and the labels wanted: from years down to seconds.
struct TicksCase {
  const char* name;
  const char* from;
  const char* to;
  int maxTicks;
  std::vector<std::string> labels;
};

class TimeAxisTicksTable : public ::testing::TestWithParam<TicksCase> {};

TEST_P(TimeAxisTicksTable, LabelsFitTheRange) {
  const TicksCase& wanted = GetParam();
  // Both ends count as inside the range: SecondsOfAPass expects a mark at 06:14:40, its own end,
  // and OneSecond expects one mark where from equals to.
  const auto ticks = TimeAxisTicks(At(wanted.from), At(wanted.to), wanted.maxTicks);
  std::vector<std::string> labels;
  for (const TimeAxisTick& tick : ticks) {
    labels.push_back(tick.label);
    EXPECT_GE(tick.at, At(wanted.from));
    EXPECT_LE(tick.at, At(wanted.to));
  }
  EXPECT_EQ(labels, wanted.labels);
  // maxTicks is only an upper bound: TenYears allows 6 but wants the 5 even years.
  EXPECT_LE(static_cast<int>(ticks.size()), wanted.maxTicks);
}

// Labels get more precise as the step gets shorter: years give "2020", quarters give year-month,
// days give the full date, hours and minutes give month-day and time, and seconds give the time
// alone.
INSTANTIATE_TEST_SUITE_P(
    Ranges, TimeAxisTicksTable,
    ::testing::Values(
        TicksCase{"TenYears",
                  "2019-05-03 10:00:00",
                  "2029-02-01 00:00:00",
                  6,
                  {"2020", "2022", "2024", "2026", "2028"}},
        TicksCase{"OneYearInQuarters",
                  "2026-01-15 00:00:00",
                  "2026-12-31 00:00:00",
                  5,
                  {"2026-04", "2026-07", "2026-10"}},
        TicksCase{"AMonthInDays",
                  "2026-03-01 00:00:00",
                  "2026-03-28 00:00:00",
                  4,
                  {"2026-03-01", "2026-03-11", "2026-03-21"}},
        TicksCase{"ADayInHours",
                  "2026-03-14 00:30:00",
                  "2026-03-14 23:00:00",
                  4,
                  {"03-14 06:00", "03-14 12:00", "03-14 18:00"}},
        TicksCase{"APassInMinutes",
                  "2026-03-14 06:14:09",
                  "2026-03-14 06:24:31",
                  3,
                  {"03-14 06:15", "03-14 06:20"}},
        TicksCase{"SecondsOfAPass",
                  "2026-03-14 06:14:09",
                  "2026-03-14 06:14:40",
                  4,
                  {"06:14:10", "06:14:20", "06:14:30", "06:14:40"}},
        TicksCase{"OneSecond", "2026-03-14 06:14:09", "2026-03-14 06:14:09", 5, {"06:14:09"}}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(TimeAxisTicks, LeapYearsAndMonthEndsStayOnTheCalendar) {
  // Starting on 31 January, the monthly marks must fall on the 1st of each month and not on day
  // 31. That gives four marks from 1 February through the range's end on 1 May; the mark for April
  // is not checked.
  const auto ticks = TimeAxisTicks(At("2024-01-31 00:00:00"), At("2024-05-01 00:00:00"), 5);
  ASSERT_EQ(ticks.size(), 4U);
  EXPECT_EQ(FormatReceptionTime(ticks[0].at), "2024-02-01 00:00:00");
  EXPECT_EQ(FormatReceptionTime(ticks[1].at), "2024-03-01 00:00:00");
  EXPECT_EQ(FormatReceptionTime(ticks[3].at), "2024-05-01 00:00:00");
}

}  // namespace
}  // namespace quorvane::testing
