/*
 * Drives LimitChecker with limits parsed by ParseLimitsText and checks the state changes it
 * reports. Each parameterised case writes one channel's value into a single TelemetryRecord and
 * calls Check once per value with its 1-based position. It then compares every LimitChange with
 * the expected record, channel, frame kind, previous and new state and fed value. The later tests
 * check which channels a record's frame kind covers and in what order, the red and yellow counts,
 * and that Reset clears both the states and the counts.
 */
#include "limits/limit_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "limits/limits_file.h"
#include "support/case_names.h"
#include "telemetry/channel_names.h"

namespace quorvane {
namespace {

struct ExpectedChange {
  // Compared with the position passed to Check, so record 3 means c.values[2].
  int record;  // 1-based, in the order fed
  LimitState previous;
  LimitState state;
};

// One channel's values fed in order through a limits file, and the changes they must bring.
struct LimitCase {
  const char* name;
  const char* file;
  const char* channel;
  std::vector<double> values;
  std::vector<ExpectedChange> changes;
};

using enum LimitState;
// A NaN reading cannot be placed inside a range by comparison, and the NaN case expects it to be
// reported as RedLow.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Trace of the first case: 7000 and 6500 equal a yellow and a red bound and keep the state they
// had. 6999.999 goes YellowLow at record 3 and 6499.99 goes RedLow at record 5. With persistence
// 3, a state changes only after three values in a row on one side. The 9000s at records 4 to 6 go
// RedHigh at 6, the 6000 at record 10 breaks the run back inside, so Green comes only at 13. Under
// [default], 8700 would be RedHigh; the active range 6000..8800 leaves only 5999 out.
const LimitCase kLimitCases[] = {
    {"EachBoundOnBothSidesAndEqualIsInside",
     "[default]\nlong:Battery Voltage = red 6500..8600, yellow 7000..8400\n",
     "long:Battery Voltage",
     {7500, 7000, 6999.999, 6500, 6499.99, 8400, 8400.0001, 8600, 8600.5, 7000},
     {{3, Green, YellowLow},
      {5, YellowLow, RedLow},
      {6, RedLow, Green},
      {7, Green, YellowHigh},
      {9, YellowHigh, RedHigh},
      {10, RedHigh, Green}}},
    {"FullPrecisionNotTheTwoDecimalsOfTheCsv",
     "[default]\nlong:Curr UHF = yellow ..400\n",
     "long:Curr UHF",
     {400, 400.004, 399.996},
     {{2, Green, YellowHigh}, {3, YellowHigh, Green}}},
    {"LowBoundOnly",
     "[default]\nlong:Solar +X Temp = red -40..\n",
     "long:Solar +X Temp",
     {-40, -40.5, 1e300, -1e300},
     {{2, Green, RedLow}, {3, RedLow, Green}, {4, Green, RedLow}}},
    {"HighBoundsOnly",
     "[default]\nlong:Curr UHF = yellow ..400, red ..600\n",
     "long:Curr UHF",
     {-5000, 401, 600, 600.01, 0},
     {{2, Green, YellowHigh}, {4, YellowHigh, RedHigh}, {5, RedHigh, Green}}},
    {"NotANumberIsOutside",
     "[default]\nlong:Battery Voltage = red 6500..8600\n",
     "long:Battery Voltage",
     {kNaN, 7000},
     {{1, Green, RedLow}, {2, RedLow, Green}}},
    {"PersistenceIntoAndOutOfAState",
     "[default]\nlong:Battery Voltage = red 6500..8600, persistence 3\n",
     "long:Battery Voltage",
     {9000, 9000, 7000, 9000, 9000, 9000, 9000, 7000, 7000, 6000, 7000, 7000, 7000},
     {{6, Green, RedHigh}, {13, RedHigh, Green}}},
    {"PersistenceCountsOneSideOfTheRange",
     "[default]\nlong:Battery Voltage = red 6500..8600, persistence 2\n",
     "long:Battery Voltage",
     {9000, 6000, 9000, 9000},
     {{4, Green, RedHigh}}},
    {"FlagChannelByItsText",
     "[default]\nlong:Pow SW UHF = yellow False\n",
     "long:Pow SW UHF",
     {1, 0, 0, 5},
     {{2, Green, Yellow}, {4, Yellow, Green}}},
    {"TextChannelByItsText",
     "[default]\nshort:Battery Mode = red SAFE UNDER, yellow INIT FULL\n",
     "short:Battery Mode",
     {3, 2, 1, 4, 0, 7, 3},
     {{2, Green, Red}, {4, Red, Yellow}, {6, Yellow, Green}}},
    {"DisabledEntryIsNotChecked",
     "[default]\nlong:Solar +X Temp = red -40..85, disabled\n",
     "long:Solar +X Temp",
     {200, -100},
     {}},
    {"ActiveSetIsTheOneChecked",
     "active = thermal-vacuum\n[default]\nlong:Battery Voltage = red 6500..8600\n"
     "[thermal-vacuum]\nlong:Battery Voltage = red 6000..8800\n",
     "long:Battery Voltage",
     {8700, 6200, 5999},
     {{3, Green, RedLow}}},
    {"ChannelWithoutEntryIsNotChecked",
     "[default]\nlong:Curr UHF = red ..600\n",
     "long:Curr Boom",
     {1e9},
     {}},
};

class LimitCases : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitCases, ChangeStateWhereExpected) {
  const LimitCase& c = GetParam();
  const LimitsFileResult file = ParseLimitsText(c.file, "limits.conf");
  ASSERT_TRUE(file.ok()) << file.errors.front();
  // The lookup is dereferenced unchecked, so every case must name a catalogued channel; the
  // no-entry case uses a real channel that simply has no limits.
  const int channel = *FindChannelByName(c.channel);
  const FrameKind kind = FrameKindOfChannel(channel);
  LimitChecker checker(file.limits);
  std::vector<LimitChange> changes;
  TelemetryRecord record;
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    record.Values[static_cast<std::size_t>(channel)] = c.values[i];
    // Check appends to changes and never clears it, so the vector collects every record's changes
    // in feeding order.
    checker.Check(kind, static_cast<int>(i) + 1, record, changes);
  }
  ASSERT_EQ(changes.size(), c.changes.size());
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const ExpectedChange& expected = c.changes[i];
    EXPECT_EQ(changes[i].position, expected.record) << i;
    EXPECT_EQ(changes[i].channel, channel) << i;
    EXPECT_EQ(changes[i].kind, kind) << i;
    EXPECT_EQ(LimitStateName(changes[i].previous), LimitStateName(expected.previous)) << i;
    EXPECT_EQ(LimitStateName(changes[i].state), LimitStateName(expected.state)) << i;
    const double fed = c.values[static_cast<std::size_t>(expected.record - 1)];
    // NaN never compares equal, so the reported value is checked only for numeric feeds.
    if (!std::isnan(fed)) {
      EXPECT_EQ(changes[i].value, fed) << i;
    }
  }
  if (!c.changes.empty()) {
    // After the last value, the checker must hold the state of the last reported change; cases
    // with no change skip this.
    EXPECT_EQ(checker.State(channel), c.changes.back().state);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, LimitCases, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return testing::CaseName(info.param.name); });

// Parses limits a test expects to be good, flagging a parse failure without stopping the test.
LimitSet LimitsOf(const char* text) {
  LimitsFileResult file = ParseLimitsText(text, "limits.conf");
  EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.errors.front());
  return std::move(file.limits);
}

// Every channel gets the same value, so only the limits and the frame kind decide what changes.
TelemetryRecord RecordOfAll(double value) {
  TelemetryRecord record;
  record.Values.fill(value);
  return record;
}

// The file lists Curr UHF before long Battery Voltage, yet the changes come with Battery Voltage
// first, and a Long record leaves the short entry alone. Afterwards the counts stand at two red
// (long Curr UHF, short Battery Voltage) and one yellow (long Battery Voltage).
TEST(LimitChecker, ChecksOnlyTheChannelsOfTheRecordsFrameKindInCatalogueOrder) {
  LimitChecker checker(
      LimitsOf("[default]\nlong:Curr UHF = red ..600\nshort:Battery Voltage = red ..8000\n"
               "long:Battery Voltage = yellow ..8000\n"));
  const TelemetryRecord record = RecordOfAll(9000);
  std::vector<LimitChange> changes;
  checker.Check(FrameKind::Long, 1, record, changes);
  ASSERT_EQ(changes.size(), 2U);
  EXPECT_EQ(changes[0].channel, *FindChannelByName("long:Battery Voltage"));
  EXPECT_EQ(changes[1].channel, *FindChannelByName("long:Curr UHF"));
  checker.Check(FrameKind::Short, 1, record, changes);
  ASSERT_EQ(changes.size(), 3U);
  EXPECT_EQ(changes[2].channel, *FindChannelByName("short:Battery Voltage"));
  EXPECT_EQ(changes[2].kind, FrameKind::Short);
  EXPECT_EQ(checker.counts().red, 2);
  EXPECT_EQ(checker.counts().yellow, 1);
}

TEST(LimitChecker, ResetStartsEveryChannelGreenAndTheCountsAgain) {
  LimitChecker checker(LimitsOf("[default]\nlong:Curr UHF = red ..600\n"));
  const TelemetryRecord record = RecordOfAll(700);
  std::vector<LimitChange> changes;
  checker.Check(FrameKind::Long, 1, record, changes);
  checker.Reset();
  EXPECT_EQ(checker.State(*FindChannelByName("long:Curr UHF")), LimitState::Green);
  EXPECT_EQ(checker.counts().red, 0);
  checker.Check(FrameKind::Long, 1, record, changes);
  // Because Reset dropped the RedHigh state, the second Check reports the same change again from
  // Green, making two in all.
  EXPECT_EQ(changes.size(), 2U);
}

}  // namespace
}  // namespace quorvane
