/*
 * Checks series queries over a frame archive on each store. A table of cases gives frames, a
 * request and the expected rows. Each case is stored and queried once with summaries current and
 * again after the summary state is deleted, and both answers must give the same text. TestFrame
 * describes one frame, Batch turns a case's frames into serial-numbered chunks and archived
 * frames, Request turns a case into a SeriesRequest, and RowText prints each row so rows compare
 * as strings. Further tests rebuild deleted summaries, add the same frames again from other
 * sources, and open an archive whose schema is set back to version 1.
 */
#include "archive/series_query.h"

#include <cstdio>
#include <functional>

#include "archive/archive_store_fixture.h"
#include "capture/reception_time.h"
#include "telemetry/channel_names.h"

namespace quorvane::testing {
namespace {

using std::chrono::seconds;

// Positions of the channels the cases set: long:Battery Voltage and long:Curr UHF (U16 at 61
// and 68 of a long frame), short:Battery Voltage (U16 at 61 of a short frame).
constexpr int kVoltagePosition = 61;
constexpr int kCurrentPosition = 68;

// One frame of a case: seconds after midnight of the mission day and the values it carries.
struct TestFrame {
  // Seconds are added to Midnight(), so 6 * 3600 is six hours in; a case may list its frames in
  // any order, as FewFramesAreRowsOfTheirOwn does.
  std::int64_t at;
  std::uint16_t voltage;
  // Stays zero unless set, and is only written into long frames; a short frame carries no current.
  std::uint16_t current = 0;
  bool isShort = false;
};

// The cases place their frames from this point, so a frame at 6 * 3600 shows as 06:00:00 in the
// expected rows.
std::chrono::sys_seconds Midnight() { return MissionDay() - std::chrono::hours(6); }

// The frames of a case as chunks, each made unique by its serial number.
struct Batch {
  std::vector<Bytes> chunks;
  std::vector<ArchivedFrame> frames;
  explicit Batch(const std::vector<TestFrame>& wanted) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      FrameChunk chunk = wanted[i].isShort ? FrameChunk::Short() : FrameChunk::Long();
      // Offset 2 gets the frame's index, so no two chunks of a case have the same bytes; identical
      // frames would be kept once, as RepeatedFramesCountOnce shows.
      chunk.SetU32(2, static_cast<std::uint32_t>(i)).SetU16(kVoltagePosition, wanted[i].voltage);
      if (!wanted[i].isShort) chunk.SetU16(kCurrentPosition, wanted[i].current);
      chunks.push_back(chunk.bytes());
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      // The reception time is Midnight() plus the frame's seconds, and the kind matches the chunk
      // built for it above.
      frames.push_back({Midnight() + seconds(wanted[i].at),
                        wanted[i].isShort ? ArchivedFrameKind::Short : ArchivedFrameKind::Long,
                        chunks[i]});
    }
  }
};

// "START END | count min max mean | ..." with two decimals.
std::string RowText(const SeriesRow& row) {
  // Start and end use the reception-time formatter; a row of one frame has equal start and end.
  std::string text = FormatReceptionTime(row.start) + " " + FormatReceptionTime(row.end);
  for (const SeriesFigures& figures : row.channels) {
    char part[128];
    // %lld needs count to be a long long; the figures are rounded to two decimals, so a mean of
    // 1002.777... prints as 1002.78.
    std::snprintf(part, sizeof part, " | %lld %.2f %.2f %.2f", figures.count, figures.min,
                  figures.max, figures.mean);
    text += part;
  }
  return text;
}

std::vector<std::string> RowTexts(const SeriesAnswer& answer) {
  // A failed answer is reported with its reason, yet its rows are still turned into text for the
  // caller's comparison.
  EXPECT_TRUE(answer.ok) << answer.reason;
  std::vector<std::string> texts;
  for (const SeriesRow& row : answer.rows) texts.push_back(RowText(row));
  return texts;
}

// `count` long frames `step` seconds apart from `first`, voltage `first value` + i.
std::vector<TestFrame> Steady(std::int64_t first, std::int64_t step, int count,
                              const std::function<TestFrame(int, std::int64_t)>& make) {
  std::vector<TestFrame> frames;
  // The i-th frame comes from make(i, first + i * step), so Steady(0, 60, 14400, ...) is ten days
  // of one frame a minute.
  for (int i = 0; i < count; ++i) frames.push_back(make(i, first + i * step));
  return frames;
}

struct SeriesCase {
  std::string name;
  std::vector<TestFrame> frames;
  std::vector<std::string> channels;
  std::optional<std::int64_t> from;  // seconds after midnight; unset: open
  std::optional<std::int64_t> to;
  int maxBuckets;
  long long framesAtMost;
  // The expected RowText strings, in order.
  std::vector<std::string> rows;
};

std::vector<SeriesCase> SeriesCases() {
  // Voltage counts up from 0 and current down from 1000, so a bucket of frames 0 to 29 gives
  // 0/29/14.50 and 971/1000/985.50.
  const auto rising = [](int i, std::int64_t at) {
    return TestFrame{at, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(1000 - i)};
  };
  std::vector<TestFrame> spike = Steady(0, 60, 14400, [](int, std::int64_t at) {
    return TestFrame{at, 1000};
  });
  // 4 * 1440 + 754 is minute 754 of day 4. One 9000 among a bucket's 2880 frames makes the mean
  // (2879 * 1000 + 9000) / 2880 = 1002.78, while min stays 1000.
  spike[4 * 1440 + 754].voltage = 9000;  // day 4, 12:34
  // Ten frames a second apart from 06:00:00 with voltages 1 to 10, then ten from 07:00:00 with 20
  // to 29. With ten buckets, the expected rows show only the two seven-minute buckets that hold
  // frames.
  std::vector<TestFrame> gap = Steady(0, 1, 10, [](int i, std::int64_t at) {
    return TestFrame{at + 6 * 3600, static_cast<std::uint16_t>(i + 1)};
  });
  for (const TestFrame& later : Steady(7 * 3600, 1, 10, [](int i, std::int64_t at) {
         return TestFrame{at, static_cast<std::uint16_t>(20 + i)};
       })) {
    gap.push_back(later);
  }
  // Frames a minute apart, so that with summaries the minutes' rows are read before the frames.
  const auto minutes = [](int count) {
    return Steady(6 * 3600, 60, count, [](int i, std::int64_t at) {
      return TestFrame{at, static_cast<std::uint16_t>(100 * (i + 1))};
    });
  };
  // Each of the first four minutes' frames is a row of its own; the cases below take the first
  // two, three or all four.
  const std::vector<std::string> fourFrameRows{
      "2026-11-02 06:00:00 2026-11-02 06:00:00 | 1 100.00 100.00 100.00",
      "2026-11-02 06:01:00 2026-11-02 06:01:00 | 1 200.00 200.00 200.00",
      "2026-11-02 06:02:00 2026-11-02 06:02:00 | 1 300.00 300.00 300.00",
      "2026-11-02 06:03:00 2026-11-02 06:03:00 | 1 400.00 400.00 400.00"};
  // In OneFrameMoreThanTwiceTheBucketsIsBucketed, five minutes in two buckets give three-minute
  // buckets: 100, 200, 300 (mean 200) and 400, 500 (mean 450), the last ending at its last frame.
  // RangeEndsInsideMinutes drops the frames at 06:00:00 and 08:00:00, leaving voltages 1 to 359
  // and 360 to 719, and its rows start and end at the range's bounds. RangeEndsInsideDays keeps
  // hourly frames 2 to 72: 46 before the day boundary and 25 after it.
  return {
      // Up to twice as many frames as buckets, each frame is a row of its own; one more, and the
      // frames are put in buckets.
      {"AsManyFramesAsBucketsAreRows",
       minutes(2),
       {"long:Battery Voltage"},
       {},
       {},
       2,
       -1,
       {fourFrameRows.begin(), fourFrameRows.begin() + 2}},
      {"FramesBetweenOnceAndTwiceTheBucketsAreRows",
       minutes(3),
       {"long:Battery Voltage"},
       {},
       {},
       2,
       -1,
       {fourFrameRows.begin(), fourFrameRows.begin() + 3}},
      {"TwiceAsManyFramesAsBucketsAreRows",
       minutes(4),
       {"long:Battery Voltage"},
       {},
       {},
       2,
       -1,
       fourFrameRows},
      {"OneFrameMoreThanTwiceTheBucketsIsBucketed",
       minutes(5),
       {"long:Battery Voltage"},
       {},
       {},
       2,
       -1,
       {"2026-11-02 06:00:00 2026-11-02 06:02:59 | 3 100.00 300.00 200.00",
        "2026-11-02 06:03:00 2026-11-02 06:04:00 | 2 400.00 500.00 450.00"}},
      {"FewFramesAreRowsOfTheirOwn",
       {{6 * 3600 + 20, 300}, {6 * 3600, 100}, {6 * 3600 + 10, 200}},
       {"long:Battery Voltage"},
       {},
       {},
       10,
       -1,
       {"2026-11-02 06:00:00 2026-11-02 06:00:00 | 1 100.00 100.00 100.00",
        "2026-11-02 06:00:10 2026-11-02 06:00:10 | 1 200.00 200.00 200.00",
        "2026-11-02 06:00:20 2026-11-02 06:00:20 | 1 300.00 300.00 300.00"}},
      {"ShortAndLongChannelsSideBySide",
       {{6 * 3600, 100}, {6 * 3600 + 5, 50, 0, true}},
       {"long:Battery Voltage", "short:Battery Voltage"},
       {},
       {},
       1000,
       -1,
       {"2026-11-02 06:00:00 2026-11-02 06:00:00 | 1 100.00 100.00 100.00 | 0 0.00 0.00 0.00",
        "2026-11-02 06:00:05 2026-11-02 06:00:05 | 0 0.00 0.00 0.00 | 1 50.00 50.00 50.00"}},
      {"BucketsOfTwoChannels",
       Steady(6 * 3600, 60, 120, rising),
       {"long:Battery Voltage", "long:Curr UHF"},
       {},
       {},
       4,
       -1,
       {"2026-11-02 06:00:00 2026-11-02 06:29:59 | 30 0.00 29.00 14.50 | 30 971.00 1000.00 985.50",
        "2026-11-02 06:30:00 2026-11-02 06:59:59 | 30 30.00 59.00 44.50 | 30 941.00 970.00 955.50",
        "2026-11-02 07:00:00 2026-11-02 07:29:59 | 30 60.00 89.00 74.50 | 30 911.00 940.00 925.50",
        "2026-11-02 07:30:00 2026-11-02 07:59:00 | 30 90.00 119.00 104.50 | 30 881.00 910.00 "
        "895.50"}},
      {"EmptyBucketsAreLeftOut",
       gap,
       {"long:Battery Voltage"},
       {},
       {},
       10,
       0,
       {"2026-11-02 06:00:00 2026-11-02 06:06:59 | 10 1.00 10.00 5.50",
        "2026-11-02 06:56:00 2026-11-02 07:00:09 | 10 20.00 29.00 24.50"}},
      // Partial minutes at both ends come from the frames, not from their minutes' summaries.
      {"RangeEndsInsideMinutes",
       Steady(6 * 3600, 10, 721, rising),
       {"long:Battery Voltage"},
       6 * 3600 + 5,
       8 * 3600 - 5,
       2,
       0,
       {"2026-11-02 06:00:05 2026-11-02 06:59:59 | 359 1.00 359.00 180.00",
        "2026-11-02 07:00:00 2026-11-02 07:59:55 | 360 360.00 719.00 539.50"}},
      // Whole days, then hours, minutes and frames towards each end.
      {"RangeEndsInsideDays",
       Steady(1800, 3600, 96, rising),
       {"long:Battery Voltage"},
       7200,
       3 * 86400 + 3600,
       2,
       0,
       {"2026-11-02 02:00:00 2026-11-03 23:59:59 | 46 2.00 47.00 24.50",
        "2026-11-04 00:00:00 2026-11-05 01:00:00 | 25 48.00 72.00 60.00"}},
      {"SpikeOfOneFrameShowsInItsBucket",
       spike,
       {"long:Battery Voltage"},
       {},
       {},
       5,
       -1,
       {"2026-11-02 00:00:00 2026-11-03 23:59:59 | 2880 1000.00 1000.00 1000.00",
        "2026-11-04 00:00:00 2026-11-05 23:59:59 | 2880 1000.00 1000.00 1000.00",
        "2026-11-06 00:00:00 2026-11-07 23:59:59 | 2880 1000.00 9000.00 1002.78",
        "2026-11-08 00:00:00 2026-11-09 23:59:59 | 2880 1000.00 1000.00 1000.00",
        "2026-11-10 00:00:00 2026-11-11 23:59:00 | 2880 1000.00 1000.00 1000.00"}},
  };
}

class SeriesQueryTest : public ArchiveStoreTest {
 protected:
  // Clears frames, sources and summaries so each case starts from nothing; summary_state is kept,
  // so the archive still reports its summaries as current.
  void EmptyArchive() const {
    ExecuteSql(
        "DELETE FROM further_sources; DELETE FROM frames; DELETE FROM sources; "
        "DELETE FROM summaries");
  }
  // A channel name that is not found becomes -1 rather than stopping the test; an unset from or to
  // leaves that side of the range at the request's default.
  static SeriesRequest Request(const SeriesCase& series) {
    SeriesRequest request;
    for (const std::string& name : series.channels) {
      request.channels.push_back(FindChannelByName(name).value_or(-1));
    }
    if (series.from) request.range.from = Midnight() + seconds(*series.from);
    if (series.to) request.range.to = Midnight() + seconds(*series.to);
    request.maxBuckets = series.maxBuckets;
    request.framesAtMost = series.framesAtMost;
    return request;
  }
};

TEST_P(SeriesQueryTest, AnswersEachCaseFromSummariesAndFromFrames) {
  ASSERT_TRUE(Open().archive);
  // One archive serves every case: it is emptied, filled and queried twice each time round.
  for (const SeriesCase& series : SeriesCases()) {
    SCOPED_TRACE(series.name);
    EmptyArchive();
    const Batch batch(series.frames);
    {
      // Opened in a block of its own, so it is closed before summary_state is deleted with raw SQL
      // below.
      OpenedArchive opened = Open();
      ASSERT_TRUE(opened.archive) << opened.failure;
      ASSERT_TRUE(opened.archive->SummariesCurrent());
      // In two batches, so that buckets are written twice and merged.
      const std::span<const ArchivedFrame> frames(batch.frames);
      // With an odd count, the second batch gets the extra frame: five frames go in as 2 and 3.
      const std::size_t half = frames.size() / 2;
      ASSERT_TRUE(opened.archive->AddBatch({"a.kss", "JO62"}, frames.first(half)).ok);
      ASSERT_TRUE(opened.archive->AddBatch({"b.kss", "JO62"}, frames.subspan(half)).ok);
      EXPECT_EQ(RowTexts(QuerySeries(*opened.archive, Request(series))), series.rows);
    }
    // Without summaries every frame is decoded: the same rows.
    ExecuteSql("DELETE FROM summary_state");
    // Deleting summary_state makes the reopened archive report stale summaries, and the query then
    // answers at summary level 0.
    OpenedArchive stale = Open();
    ASSERT_TRUE(stale.archive) << stale.failure;
    ASSERT_FALSE(stale.archive->SummariesCurrent());
    const SeriesAnswer fromFrames = QuerySeries(*stale.archive, Request(series));
    EXPECT_EQ(fromFrames.summaryLevel, 0);
    EXPECT_EQ(RowTexts(fromFrames), series.rows) << "from the frames";
    // Rebuilding restores the summary state that EmptyArchive does not clear, so the next case
    // opens with summaries current, as it asserts.
    ASSERT_TRUE(stale.archive->RebuildSummaries().ok);
  }
}

// Summaries are derived: deleted, they are made again from the frames with the same figures.
TEST_P(SeriesQueryTest, RebuiltSummariesGiveTheSameRows) {
  // back() is the spike case: ten days of frames whose five-bucket query is answered from day
  // summaries, level 86400.
  const SeriesCase spike = SeriesCases().back();
  const Batch batch(spike.frames);
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  ASSERT_TRUE(opened.archive->AddBatch({"a.kss", "JO62"}, batch.frames).ok);
  const SeriesAnswer before = QuerySeries(*opened.archive, Request(spike));
  EXPECT_EQ(before.summaryLevel, 86400);
  // Closed before its tables are deleted and the archive reopened.
  opened.archive.reset();

  ExecuteSql("DELETE FROM summaries; DELETE FROM summary_state");
  OpenedArchive reopened = Open();
  ASSERT_TRUE(reopened.archive) << reopened.failure;
  EXPECT_FALSE(reopened.archive->SummariesCurrent());
  // Rebuilt from the frames alone; the rows must match both those taken before and the case's
  // expected ones.
  const ArchiveResult rebuilt = reopened.archive->RebuildSummaries();
  ASSERT_TRUE(rebuilt.ok) << rebuilt.reason;
  EXPECT_TRUE(reopened.archive->SummariesCurrent());
  const SeriesAnswer after = QuerySeries(*reopened.archive, Request(spike));
  EXPECT_EQ(after.summaryLevel, 86400);
  EXPECT_EQ(RowTexts(after), RowTexts(before));
  EXPECT_EQ(RowTexts(after), spike.rows);
}

// A frame kept once counts once, however often and by whichever station it was heard.
TEST_P(SeriesQueryTest, RepeatedFramesCountOnce) {
  const Batch batch(Steady(6 * 3600, 1, 10, [](int i, std::int64_t at) {
    return TestFrame{at, static_cast<std::uint16_t>(10 * (i + 1))};
  }));
  std::vector<ArchivedFrame> heardLater = batch.frames;
  // The same bytes heard five seconds later from another station still add nothing, so a kept
  // frame is matched by neither its reception time nor its source.
  for (ArchivedFrame& frame : heardLater) frame.rxTime += seconds(5);
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  ASSERT_EQ(opened.archive->AddBatch({"a.kss", "JO62"}, batch.frames).added, 10);
  ASSERT_EQ(opened.archive->AddBatch({"a.kss", "JO62"}, batch.frames).added, 0);
  ASSERT_EQ(opened.archive->AddBatch({"b.kss", "DK0TU"}, heardLater).added, 0);
  SeriesRequest request;
  request.channels = {FindChannelByName("long:Battery Voltage").value()};
  // One bucket over the whole day holds the ten frames once: voltages 10 to 100, mean 55.
  request.range = {Midnight(), Midnight() + std::chrono::days(1) - seconds(1)};
  request.maxBuckets = 1;
  request.framesAtMost = 0;
  const SeriesAnswer answer = QuerySeries(*opened.archive, request);
  EXPECT_EQ(answer.summaryLevel, 86400);
  EXPECT_EQ(RowTexts(answer),
            (std::vector<std::string>{
                "2026-11-02 00:00:00 2026-11-02 23:59:59 | 10 10.00 100.00 55.00"}));
}

// An archive written before summaries existed opens; adding brings its schema up to date, and
// its summaries come from a rebuild.
TEST_P(SeriesQueryTest, ArchiveOfTheFirstSchemaIsUpgraded) {
  const Batch batch(Steady(6 * 3600, 1, 30, [](int i, std::int64_t at) {
    return TestFrame{at, static_cast<std::uint16_t>(i)};
  }));
  {
    OpenedArchive opened = Open();
    ASSERT_TRUE(opened.archive) << opened.failure;
    ASSERT_TRUE(opened.archive->AddBatch({"a.kss", "JO62"}, batch.frames).ok);
  }
  ExecuteSql(std::string("DROP TABLE summaries; DROP TABLE summary_state; UPDATE archive_schema "
                         "SET version = 1") +
             (GetParam() == Store::Sqlite ? "; PRAGMA user_version = 1" : ""));
  {
    // Opened for reading, it still reports version 1 with no current summaries: reading does not
    // upgrade.
    OpenedArchive reading = Open(ArchiveUse::Read);
    ASSERT_TRUE(reading.archive) << reading.failure;
    EXPECT_EQ(reading.archive->SchemaVersion(), 1);
    EXPECT_FALSE(reading.archive->SummariesCurrent());
  }
  // Opened for adding, the schema reaches kArchiveSchemaVersion with all 30 frames kept, but
  // summaries stay stale until RebuildSummaries.
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  EXPECT_EQ(opened.archive->SchemaVersion(), kArchiveSchemaVersion);
  EXPECT_FALSE(opened.archive->SummariesCurrent());
  EXPECT_EQ(CountFrames(), 30);
  ASSERT_TRUE(opened.archive->RebuildSummaries().ok);
  SeriesRequest request;
  request.channels = {FindChannelByName("long:Battery Voltage").value()};
  request.maxBuckets = 1;
  request.framesAtMost = 0;
  // With no range, the single bucket spans the 30 frames from 06:00:00 to 06:00:29, voltages 0 to
  // 29, mean 14.50.
  EXPECT_EQ(
      RowTexts(QuerySeries(*opened.archive, request)),
      (std::vector<std::string>{"2026-11-02 06:00:00 2026-11-02 06:00:29 | 30 0.00 29.00 14.50"}));
}

// Every test above runs once against SQLite and once against Postgres, named by StoreName.
INSTANTIATE_TEST_SUITE_P(Stores, SeriesQueryTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         StoreName);

}  // namespace
}  // namespace quorvane::testing
