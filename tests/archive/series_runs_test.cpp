/*
 * Tests the helpers that work on fetched series rows: splitting rows into runs at gaps, finding
 * the row nearest a pointer, finding the pass that holds a span, and writing a row as text. Frame
 * and Bucket build one-channel rows at offsets in seconds from kT0. Runs reduces the runs that
 * SplitSeriesAtGaps finds for channel 0 to index pairs.
 */
#include "archive/series_runs.h"

#include <gtest/gtest.h>

#include "archive/series_row_text.h"
#include "support/case_names.h"

namespace quorvane::testing {
namespace {

using std::chrono::seconds;

const std::chrono::sys_seconds kT0{seconds(1'780'000'000)};

// A row of one frame at `at` seconds after kT0; `counted` false gives the channel no value.
SeriesRow Frame(std::int64_t at, double value, bool counted = true) {
  // Starts and ends at the same second; an uncounted frame keeps default figures, which the split
  // treats as the channel being absent.
  SeriesRow row{kT0 + seconds(at), kT0 + seconds(at), {SeriesFigures{}}};
  if (counted) row.channels[0] = {1, value, value, value};
  return row;
}

SeriesRow Bucket(std::int64_t start, std::int64_t width, SeriesFigures figures) {
  // The end is inclusive, so Bucket(0, 3600, ...) ends at 3599 and the next bucket of that width
  // starts at 3600.
  return {kT0 + seconds(start), kT0 + seconds(start + width - 1), {figures}};
}

std::vector<std::pair<std::size_t, std::size_t>> Runs(const std::vector<SeriesRow>& rows) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  // Each run is a half-open index range [begin, end) into rows, for channel 0.
  for (const SeriesRun& run : SplitSeriesAtGaps(rows, 0)) runs.emplace_back(run.begin, run.end);
  return runs;
}

TEST(SplitSeriesAtGaps, FramesMoreThanTenMinutesApartAreNotJoined) {
  // Two passes; a frame exactly 600 s after the last is still joined, 601 s is not.
  const std::vector<SeriesRow> rows = {Frame(0, 1),    Frame(10, 2),   Frame(610, 3),
                                       Frame(1211, 4), Frame(1212, 5), Frame(5000, 6)};
  // 610 is 600 s after 10 and joins; 1211 is 601 s after 610 and starts a run, as does 5000.
  EXPECT_EQ(Runs(rows), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {3, 5}, {5, 6}}));
}

TEST(SplitSeriesAtGaps, RowsWithoutTheChannelNeitherJoinNorBreak) {
  // The channel's frames 500 s apart with another kind's frame between: one run. A gap over ten
  // minutes between its own frames breaks it even with other rows in between.
  const std::vector<SeriesRow> rows = {Frame(0, 1), Frame(250, 0, false), Frame(500, 2),
                                       Frame(900, 0, false), Frame(1200, 3)};
  // The first run includes the uncounted row at 250; the one at 900 belongs to no run, so the
  // second run starts at index 4. Rows with no counted value give no runs, and neither does
  // channel 3, which these rows lack.
  EXPECT_EQ(Runs(rows), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {4, 5}}));
  EXPECT_TRUE(SplitSeriesAtGaps({Frame(0, 0, false)}, 0).empty());
  EXPECT_TRUE(SplitSeriesAtGaps(rows, 3).empty());
}

TEST(SplitSeriesAtGaps, AdjacentBucketsAreJoinedAndAMissingOneBreaks) {
  const SeriesFigures some{5, 1, 2, 1.5};
  const std::vector<SeriesRow> rows = {Bucket(0, 3600, some), Bucket(3600, 3600, some),
                                       Bucket(10800, 3600, some)};
  // The second bucket ends at 7199 and the third starts at 10800, so the hour between is missing
  // and the runs split.
  EXPECT_EQ(Runs(rows), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 3}}));
}

struct NearCase {
  const char* name;
  double at;  // seconds after kT0
  double reach;
  // The expected index; 3, the number of rows, means no row is near.
  std::size_t row;
};

class SeriesRowNearTable : public ::testing::TestWithParam<NearCase> {};

TEST_P(SeriesRowNearTable, FindsTheRowUnderThePointer) {
  const SeriesFigures some{1, 1, 1, 1};
  // Buckets [0, 100), [100, 200), then [1000, 1100).
  const std::vector<SeriesRow> rows = {Bucket(0, 100, some), Bucket(100, 100, some),
                                       Bucket(1000, 100, some)};
  // The point is in seconds since the epoch as a double, so 99.5 still falls in the bucket whose
  // last second is 99.
  const double at = static_cast<double>(kT0.time_since_epoch().count()) + GetParam().at;
  EXPECT_EQ(SeriesRowNear(rows, at, GetParam().reach), GetParam().row);
}

// 250 is 51 s after the second bucket's last second and 950 is 50 s before the third, both within
// a reach of 60; 500 is farther from every bucket, and 1200 is 101 s past the last.
INSTANTIATE_TEST_SUITE_P(
    Points, SeriesRowNearTable,
    ::testing::Values(NearCase{"InsideFirst", 50, 0, 0}, NearCase{"LastSecondOfFirst", 99.5, 0, 0},
                      NearCase{"StartOfSecond", 100, 0, 1}, NearCase{"InGapNearSecond", 250, 60, 1},
                      NearCase{"InGapNearThird", 950, 60, 2},
                      NearCase{"InGapOutOfReach", 500, 60, 3}, NearCase{"BeforeAll", -10, 20, 0},
                      NearCase{"AfterAll", 1200, 20, 3}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(PassHolding, FindsThePassOverlappingTheSpan) {
  std::vector<PassSummary> passes(3);
  passes[0].start = kT0;
  passes[0].end = kT0 + seconds(600);
  passes[1].start = kT0 + seconds(5000);
  passes[1].end = kT0 + seconds(5600);
  passes[2].start = kT0 + seconds(90000);
  passes[2].end = kT0 + seconds(90300);
  auto found = [&](std::int64_t start, std::int64_t end) {
    const PassSummary* pass = PassHolding(passes, kT0 + seconds(start), kT0 + seconds(end));
    return pass == nullptr ? -1 : static_cast<int>(pass - passes.data());
  };
  // A pass's end second still holds it; 1000 lies between passes and finds none.
  EXPECT_EQ(found(600, 600), 0);
  EXPECT_EQ(found(5300, 5300), 1);
  EXPECT_EQ(found(1000, 1000), -1);
  // A bucket spanning two passes opens the first; one ending before any pass, none.
  EXPECT_EQ(found(500, 6000), 0);
  EXPECT_EQ(found(3000, 90000), 1);
  EXPECT_EQ(found(-100, -1), -1);
  EXPECT_EQ(found(90301, 99999), -1);
}

TEST(SeriesRowText, NamesTheBucketAndEachChannel) {
  // The second, default channel prints as no value, and the mean 7.875 prints as 7.88; given
  // false, the text shows start and end, and given true, one time and the value.
  SeriesRow bucket = Bucket(0, 3600, {120, 7.25, 8.5, 7.875});
  bucket.channels.push_back({});
  EXPECT_EQ(SeriesRowText(bucket, false, {"long:Battery Voltage", "short:Temp"}),
            "2026-05-28 20:26:40 - 2026-05-28 21:26:39\n"
            "long:Battery Voltage: min 7.25, max 8.50, mean 7.88, 120 frames\n"
            "short:Temp: no value");
  EXPECT_EQ(SeriesRowText(Frame(5, 12.5), true, {"long:Curr UHF"}),
            "2026-05-28 20:26:45\nlong:Curr UHF: 12.50");
}

}  // namespace
}  // namespace quorvane::testing
