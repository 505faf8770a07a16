#include <unistd.h>

#include <algorithm>

#include "archive/archive_store_fixture.h"
#include "capture/reception_time.h"
#include "cli/cli_harness.h"

namespace quorvane::testing {
namespace {

// Long frames at 06:00:00, 06:00:10 and 06:00:20 with long:Battery Voltage 1234, 1251, 1300
// and long:Curr UHF 7, 8, 9 (U16 at 61 and 68), and a short frame between them.
Bytes ThreeFrameCapture() {
  Bytes capture{0xC0};
  const auto add = [&](const std::string& time, const Bytes& chunk) {
    for (const Bytes& piece : {TextTimeTag(time), chunk}) {
      const Bytes encoded = KissEncode(piece);
      capture.insert(capture.end(), encoded.begin(), encoded.end());
    }
  };
  const std::uint16_t voltages[] = {1234, 1251, 1300};
  for (int i = 0; i < 3; ++i) {
    add("2026-11-02 06:00:" + std::to_string(i) + "0",
        FrameChunk::Long()
            .SetU32(2, static_cast<std::uint32_t>(i))
            .SetU16(61, voltages[i])
            .SetU16(68, static_cast<std::uint16_t>(7 + i))
            .bytes());
  }
  add("2026-11-02 06:00:05", FrameChunk::Short().SetU16(61, 4000).bytes());
  return capture;
}

// `count` long frames a second apart from 06:00:00, long:Battery Voltage 0, 1, 2, ...
Bytes SteadyCapture(int count) {
  Bytes capture{0xC0};
  for (int i = 0; i < count; ++i) {
    const Bytes tag = TextTimeTag(FormatReceptionTime(MissionDay() + std::chrono::seconds(i)));
    const Bytes chunk = FrameChunk::Long()
                            .SetU32(2, static_cast<std::uint32_t>(i))
                            .SetU16(61, static_cast<std::uint16_t>(i))
                            .bytes();
    for (const Bytes& piece : {tag, chunk}) {
      const Bytes encoded = KissEncode(piece);
      capture.insert(capture.end(), encoded.begin(), encoded.end());
    }
  }
  return capture;
}

// The rows of a series table, without its header.
long long SeriesRows(const std::string& table) {
  long long lines = 0;
  for (std::size_t at = table.find("\r\n"); at != std::string::npos;
       at = table.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines - 1;
}

class SeriesCliTest : public ArchiveStoreTest {
 protected:
  std::string Out(const std::string& name) const { return (folder_ / name).string(); }
};

TEST_P(SeriesCliTest, WritesBucketsAndSingleFramesInBothDecimalMarks) {
  const std::string capture = Out("pass.kss");
  WriteFileBytes(capture, ThreeFrameCapture());
  const CliRun added = RunDecoder({"--archive", Name(), "--quiet", capture});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  const std::string header =
      "start;end;long:Battery Voltage min;long:Battery Voltage max;long:Battery Voltage mean;"
      "long:Battery Voltage count;long:Curr UHF min;long:Curr UHF max;long:Curr UHF mean;"
      "long:Curr UHF count;\r\n";
  struct Case {
    std::vector<std::string> options;
    std::string rows;  // with ',' where the decimal mark goes
  };
  const Case cases[] = {
      {{},
       "2026-11-02 06:00:00;2026-11-02 06:00:00;1234,00;1234,00;1234,00;1;7,00;7,00;7,00;1;\r\n"
       "2026-11-02 06:00:10;2026-11-02 06:00:10;1251,00;1251,00;1251,00;1;8,00;8,00;8,00;1;\r\n"
       "2026-11-02 06:00:20;2026-11-02 06:00:20;1300,00;1300,00;1300,00;1;9,00;9,00;9,00;1;\r\n"},
      // Two buckets of 11 s over 06:00:00..06:00:20.
      {{"--points", "2"},
       "2026-11-02 06:00:00;2026-11-02 06:00:10;1234,00;1251,00;1242,50;2;7,00;8,00;7,50;2;\r\n"
       "2026-11-02 06:00:11;2026-11-02 06:00:20;1300,00;1300,00;1300,00;1;9,00;9,00;9,00;1;\r\n"},
      {{"--from", "2026-11-02 06:00:10", "--to", "2026-11-02 06:00:10"},
       "2026-11-02 06:00:10;2026-11-02 06:00:10;1251,00;1251,00;1251,00;1;8,00;8,00;8,00;1;\r\n"},
      {{"--from", "2026-11-03"}, ""},
  };
  for (const bool german : {false, true}) {
    const auto environment = DecimalMarkEnvironment(german);
    if (german && environment.empty()) {
      ADD_FAILURE() << "the German locale is missing";
      continue;
    }
    for (const Case& series : cases) {
      std::vector<std::string> arguments{
          "--archive", Name(),          "--series", "long:Battery Voltage",
          "--series",  "long:Curr UHF", "--csv",    Out("series.csv")};
      arguments.insert(arguments.end(), series.options.begin(), series.options.end());
      const CliRun run = RunDecoder(arguments, environment);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      std::string rows = series.rows;
      if (!german) std::replace(rows.begin(), rows.end(), ',', '.');
      EXPECT_EQ(ReadFileBytes(Out("series.csv")), header + rows)
          << "german=" << german << " " << (series.options.empty() ? "" : series.options[0]);
    }
  }
}

TEST_P(SeriesCliTest, RebuildsSummariesOnRequest) {
  const std::string capture = Out("pass.kss");
  WriteFileBytes(capture, ThreeFrameCapture());
  ASSERT_EQ(RunDecoder({"--archive", Name(), "--quiet", capture}).exitCode, 0);
  ExecuteSql("DELETE FROM summaries; DELETE FROM summary_state");
  const std::vector<std::string> series{
      "--archive", Name(), "--series", "short:Battery Voltage", "--csv", Out("series.csv")};
  const CliRun stale = RunDecoder(series);
  ASSERT_EQ(stale.exitCode, 0) << stale.err;
  EXPECT_NE(stale.err.find("--rebuild-summaries"), std::string::npos) << stale.err;
  const CliRun rebuilt = RunDecoder({"--archive", Name(), "--rebuild-summaries"});
  ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err;
  const CliRun current = RunDecoder(series);
  ASSERT_EQ(current.exitCode, 0) << current.err;
  EXPECT_EQ(current.err.find("--rebuild-summaries"), std::string::npos) << current.err;
  EXPECT_NE(ReadFileBytes(Out("series.csv")).find(";4000.00;4000.00;4000.00;1;\r\n"),
            std::string::npos);
}

// Without --points a table has at most 1000 rows, and up to 1000 frames are rows of their own;
// --points goes up to 100000.
TEST_P(SeriesCliTest, PointsAreAThousandUnlessGivenAndAtMostAHundredThousand) {
  const std::string capture = Out("pass.kss");
  WriteFileBytes(capture, SteadyCapture(1001));
  const CliRun added = RunDecoder({"--archive", Name(), "--quiet", capture});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  const auto table = [&](std::vector<std::string> options) {
    std::vector<std::string> arguments{
        "--archive", Name(), "--series", "long:Battery Voltage", "--csv", Out("series.csv")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const CliRun run = RunDecoder(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadFileBytes(Out("series.csv"));
  };
  const std::vector<std::string> firstThousand{"--to", "2026-11-02 06:16:39"};
  struct Case {
    const char* name;
    std::vector<std::string> range;
    long long rows;
  };
  for (const Case& series : {
           // 1000 frames: a row each.
           Case{"1000 frames", firstThousand, 1000},
           // 1001 frames, 1001 s: buckets of 2 s.
           Case{"1001 frames", {}, 501},
       }) {
    SCOPED_TRACE(series.name);
    const std::string byDefault = table(series.range);
    EXPECT_EQ(SeriesRows(byDefault), series.rows);
    std::vector<std::string> thousand = series.range;
    thousand.insert(thousand.end(), {"--points", "1000"});
    EXPECT_EQ(byDefault, table(thousand));
  }
  // The most points there may be: every frame a row.
  EXPECT_EQ(SeriesRows(table({"--points", "100000"})), 1001);
}

INSTANTIATE_TEST_SUITE_P(Stores, SeriesCliTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         StoreName);

TEST(SeriesCliOptions, WrongCommandLinesAreRefused) {
  struct Refused {
    std::vector<std::string> arguments;
    std::string message;
  };
  for (const Refused& refused : std::vector<Refused>{
           {{"--archive", "a.sqlite", "--series", "long:Battery Volts", "--csv", "-"},
            "no channel named \"long:Battery Volts\""},
           {{"--archive", "a.sqlite", "--series", "long:Curr UHF"}, "--series needs --csv"},
           {{"--series", "long:Curr UHF", "--csv", "-"}, "need --archive"},
           {{"--archive", "a.sqlite", "--series", "long:Curr UHF", "--csv", "-", "x.kss"},
            "take no capture"},
           {{"--archive", "a.sqlite", "--series", "long:Curr UHF", "--csv", "-", "--points", "0"},
            "--points takes a count"},
           {{"--archive", "a.sqlite", "--series", "long:Curr UHF", "--csv", "-", "--points",
             "100001"},
            "--points takes a count from 1 to 100000, not 100001"},
           {{"--archive", "a.sqlite", "--series", "long:Curr UHF", "--dump", "d", "--csv", "-"},
            "writes only --csv"}}) {
    const CliRun run = RunDecoder(refused.arguments);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(refused.message), std::string::npos) << run.err;
  }
}

// The table never takes the archive's place.
using SeriesCliCollision = ScratchFolderTest;

TEST_F(SeriesCliCollision, CsvOntoTheArchiveIsRefused) {
  const std::string archive = (folder_ / "series-collision.sqlite").string();
  WriteFileBytes(archive, HexBytes("00"));
  const CliRun run =
      RunDecoder({"--archive", archive, "--series", "long:Curr UHF", "--csv", archive});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_EQ(ReadFileBytes(archive), std::string(1, '\0'));
}

}  // namespace
}  // namespace quorvane::testing
