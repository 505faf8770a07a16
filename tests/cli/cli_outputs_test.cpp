// The files the decoder writes: the CSV table, the report, the dump, and where they go.
#include <sys/stat.h>

#include "cli_fixtures.h"
#include "cli_harness.h"

namespace quorvane::testing {
namespace {

// The same text goes into the capture's time tag and is expected back in the CSV row's time
// column.
const std::string kTagTime = "2024-05-14 09:12:05";

// A time tag, then one short and one long frame, which the decoder counts as a single record ("1
// record (1 short, 1 long)" in the past-count message below).
Bytes OnePassCapture() {
  return Capture({TextTimeTag(kTagTime), KnownShortFrame(3), KnownLongFrame()});
}

// german picks the environment Environment builds, and mark is the decimal separator expected in
// every number the run prints.
struct LocaleCase {
  const char* name;
  bool german;
  char mark;
};

class CsvTableTest : public CliTest, public ::testing::WithParamInterface<LocaleCase> {
 protected:
  // The point case sets LC_ALL=C so the run never takes up the host's locale; an empty map is
  // returned only when the German locale directory cannot be made, and the tests read that empty
  // map as the signal to skip.
  std::map<std::string, std::string> Environment() {
    if (!GetParam().german) return {{"LC_ALL", "C"}};
    const auto locales = GermanLocaleDirectory();
    if (locales.empty()) return {};
    return {{"LOCPATH", locales.string()}, {"LC_ALL", "de_DE.UTF-8"}};
  }
};

TEST_P(CsvTableTest, WritesHeaderAndRecordLinesWithTheLocaleMark) {
  const auto environment = Environment();
  if (environment.empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 on this system";
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());

  const CliRun run = RunDecoder({"--csv", PathOf("pass.csv"), capture}, environment);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // Lines end in CRLF; the two expected lines are the header and the one record row.
  const auto lines = SplitCrLfLines(Read("pass.csv"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("time;Firmware Version;Position flag;Position X;Position Y;", 0), 0u);
  EXPECT_TRUE(lines[0].ends_with(";UHF Ant Release trial;Boom Release trial;")) << lines[0];
  // Every column name, "time" included, is followed by ';' (the header starts with "time;" and
  // ends with a ';'), so 82 semicolons means 82 columns.
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ';'), 82);
  EXPECT_EQ(lines[1],
            ExpectedCsvRow(kTagTime, KnownLongFrameCsvFields(GetParam().mark), GetParam().mark));
  // The last row also keeps its trailing ';' before the final CRLF.
  EXPECT_TRUE(Read("pass.csv").ends_with(";\r\n"));
}

TEST_P(CsvTableTest, ReportNumbersFollowTheLocaleMarkToo) {
  const auto environment = Environment();
  if (environment.empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 on this system";
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());
  const CliRun run = RunDecoder({"--report", "-", capture}, environment);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The label is padded to 18 characters and followed by ": ", so the value starts at index 20 and
  // its decimal mark sits at index 21.
  std::string expected = "Position Y        : 1.23456 km";
  expected[21] = GetParam().mark;
  EXPECT_NE(run.out.find(expected + "\r\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Marks, CsvTableTest,
                         ::testing::Values(LocaleCase{"Point", false, '.'},
                                           LocaleCase{"Comma", true, ','}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, ReportShowsTheRecordsOfTheChosenPosition) {
  const std::string capture = WriteCapture(
      "pass.kss", Capture({TextTimeTag(kTagTime), KnownShortFrame(3), LongFrameWithFirmware(1),
                           KnownShortFrame(4), KnownLongFrame()}));
  // Positions count from 1, and the capture holds two short/long pairs, so --record 2 picks the
  // second pair.
  const CliRun run = RunDecoder({"--report", PathOf("pass.tlm"), "--record", "2", capture});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::string report = Read("pass.tlm");
  const auto lines = SplitCrLfLines(report);
  // Three heading lines (title, a rule of 54 '=', a blank line), then one line per field, 91 in
  // all; the offsets below count from the first field line. A field with no unit still leaves a
  // trailing space.
  ASSERT_EQ(lines.size(), 94u);
  EXPECT_TRUE(report.ends_with("\r\n"));
  EXPECT_EQ(lines[0], "Quorvane Telemetry Decoder");
  EXPECT_EQ(lines[1], std::string(54, '='));
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3 + 0], "Firmware Version  : 3 ");
  EXPECT_EQ(lines[3 + 1], "Position flag     : GPS ");
  EXPECT_EQ(lines[3 + 8], "Battery Mode      : FULL ");
  EXPECT_EQ(lines[3 + 9], "Battery Voltage   : 7999 mV");
  EXPECT_EQ(lines[3 + 10], "Firmware Version  : 7 ");
  EXPECT_EQ(lines[3 + 12], "Position X        : -0.0025 km");
  EXPECT_EQ(lines[3 + 14], "Position Z        : -25 km");
  EXPECT_EQ(lines[3 + 21], "Pow SW #1         : True ");
  EXPECT_EQ(lines[3 + 22], "Pow SW #2         : False ");
  EXPECT_EQ(lines[3 + 45], "est Gyro Bias Roll: 0.100000001490116  ");
  EXPECT_EQ(lines[3 + 60], "Sun/Eclipse       : SUN ");
  EXPECT_EQ(lines[3 + 61], "Attitude Conv     : NOT ");
  EXPECT_EQ(lines[3 + 67], "Elapsed Time      : 4000000000 ");
  EXPECT_EQ(lines[3 + 68], "Solar +X Temp     : -1 C");
  EXPECT_EQ(lines[3 + 87], "Deploy Boom       : True ");
}

// A position past the last record of the batch would show a record that was never received:
// the run reports how many records there are, writes no report and ends with 1, in both modes.
class ReportPastCountTest : public CliTest, public ::testing::WithParamInterface<const char*> {};

// It runs once with "1000" and once with "0", the limit used elsewhere for the streamed CSV.
TEST_P(ReportPastCountTest, IsAnErrorAndWritesNoReport) {
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());
  const CliRun run = RunDecoder({"--max-records", GetParam(), "--record", "2", "--report",
                                 PathOf("pass.tlm"), "--csv", PathOf("pass.csv"), capture});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("--record 2 is past the last record: the batch holds 1 record (1 short, "
                         "1 long). No report was written."),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(Exists("pass.tlm"));
  // The header and one row: only the report is held back.
  EXPECT_EQ(SplitCrLfLines(Read("pass.csv")).size(), 2u) << "the other outputs are written";

  const CliRun toStdout =
      RunDecoder({"--max-records", GetParam(), "--record", "2", "--report", "-", capture});
  EXPECT_EQ(toStdout.exitCode, 1);
  // With "-" not even part of the report reaches standard output.
  EXPECT_EQ(toStdout.out, "");
}

TEST_F(CliTest, ReportOfAnEmptyBatchIsAnError) {
  // One frame between two delimiters that forms no record, so the batch count is 0.
  const std::string capture = WriteCapture("empty.kss", HexBytes("C0 00 41 C0"));
  const CliRun run = RunDecoder({"--report", PathOf("r.tlm"), capture});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("the batch holds 0 records"), std::string::npos) << run.err;
  EXPECT_FALSE(Exists("r.tlm"));
}

INSTANTIATE_TEST_SUITE_P(Limits, ReportPastCountTest, ::testing::Values("1000", "0"),
                         [](const auto& info) { return std::string("MaxRecords") + info.param; });

// SLIP framing: each C0 closes a chunk. The chunk 00 41 42 dumps as "002 | 00 41", and DB DC DB DD
// 07 unescapes to C0 DB 07 and dumps as "002 | C0 DB", so the dump shows the length and leaves off
// the chunk's last byte. The chunk that starts with 09 is a time tag and gets no line, and the
// trailing AA BB, with no C0 after it, gives nothing.
TEST_F(CliTest, DumpHasOneCrLfLinePerFrameAndNoneForTimeTags) {
  const std::string capture = WriteCapture(
      "pass.kss", HexBytes("C0 00 41 42 C0 09 32 30 32 34 00 C0 DB DC DB DD 07 C0 AA BB"));
  const CliRun run = RunDecoder({"--dump", PathOf("pass.txt"), capture});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Read("pass.txt"), "002 | 00 41 \r\n002 | C0 DB \r\n");
}

TEST_F(CliTest, DashWritesToStandardOutputTheSameBytesAsAFile) {
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());
  for (const char* option : {"--csv", "--report", "--dump"}) {
    const CliRun toFile = RunDecoder({option, PathOf("out"), capture});
    const CliRun toStdout = RunDecoder({option, "-", capture});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    // An output written to a file leaves standard output empty.
    EXPECT_EQ(toFile.out, "") << option;
    EXPECT_FALSE(toStdout.out.empty()) << option;
    EXPECT_EQ(toStdout.out, Read("out")) << option;
  }
}

TEST_F(CliTest, ReplacesAnOldFileAndLeavesNoTemporaryFiles) {
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());
  // The old file is larger than the new CSV, and its content is only 'x', so a CSV starting with
  // "time;" shows the old bytes were replaced.
  WriteFileBytes(PathOf("pass.csv"), Bytes(5000, 'x'));
  const CliRun run = RunDecoder({"--max-records", "0", "--csv", PathOf("pass.csv"), "--dump",
                                 PathOf("pass.txt"), "--report", PathOf("pass.tlm"), capture});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Read("pass.csv").rfind("time;", 0), 0u);
  // Exactly these four names: no temporary file of any output is left behind.
  EXPECT_EQ(DirectoryEntries(),
            (std::vector<std::string>{"pass.csv", "pass.kss", "pass.tlm", "pass.txt"}));
}

// /dev/null is a character device; an output replaced by renaming a temporary file over it would
// turn it into a regular file.
TEST_F(CliTest, WritesIntoADeviceWithoutReplacingIt) {
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());
  for (const char* limit : {"1000", "0"}) {
    const CliRun run = RunDecoder({"--max-records", limit, "--csv", "/dev/null", "--dump",
                                   "/dev/null", "--report", "/dev/null", capture});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "/dev/null was replaced by a regular file";
  }
}

TEST_F(CliTest, AnOutputThatCannotBeWrittenEndsWithOneAndNamesIt) {
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());
  // The directory does not exist, so the output cannot be opened; the message must name the full
  // path.
  const std::string unwritable = PathOf("no-such-dir/pass.csv");
  for (const char* limit : {"1000", "0"}) {
    const CliRun run = RunDecoder({"--max-records", limit, "--csv", unwritable, capture});
    EXPECT_EQ(run.exitCode, 1) << limit;
    EXPECT_NE(run.err.find(unwritable), std::string::npos) << run.err;
  }
}

TEST_F(CliTest, SummaryCountsWhatWasRead) {
  const std::string capture = WriteCapture(
      "pass.kss", Capture({TextTimeTag(kTagTime), KnownShortFrame(3), HexBytes("00 01 02"),
                           TextTimeTag("2024-05-14 09:13:00"), KnownLongFrame()}));
  // With no output option only the summary is written, on standard error.
  const CliRun run = RunDecoder({capture});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Five chunks: two tags, a short frame, a three-byte chunk that is dumped but forms no record,
  // and a long frame. The span runs from the first tag to the last.
  EXPECT_EQ(run.err,
            "quorvane-decode: 1 file, 5 chunks, 2 time tags, 3 frames dumped, 1 short and 1 long "
            "records, time span \"2024-05-14 09:12:05\" -> \"2024-05-14 09:13:00\"\n");
}

}  // namespace
}  // namespace quorvane::testing
