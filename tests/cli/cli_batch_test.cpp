// Several captures form one batch: the reception time carries over, the first file that does
// not load ends the batch, and what was loaded before it is still written.
#include "cli_fixtures.h"
#include "cli_harness.h"

namespace quorvane::testing {
namespace {

// The time tag in a.kss covers its own frame and stays in force into b.kss, whose frame has no
// tag. Channel 10 shows the firmware byte, so 1.00 and 2.00 tell the two frames apart.
TEST_F(CliTest, ReceptionTimeCarriesOverToTheNextCapture) {
  const std::string first = WriteCapture(
      "a.kss", Capture({TextTimeTag("2024-05-14 09:12:05"), LongFrameWithFirmware(1)}));
  const std::string second = WriteCapture("b.kss", Capture({LongFrameWithFirmware(2)}));

  // The CSV goes to standard output with "-". Its first line is the header, so two frames give
  // three lines.
  const CliRun run = RunDecoder({"--csv", "-", first, second});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto lines = SplitCrLfLines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], ExpectedCsvRow("2024-05-14 09:12:05", {{10, "1.00"}}, '.'));
  EXPECT_EQ(lines[2], ExpectedCsvRow("2024-05-14 09:12:05", {{10, "2.00"}}, '.'));

  // In the other order the frame of b.kss comes before any time tag.
  const CliRun reversed = RunDecoder({"--csv", "-", second, first});
  const auto reversedLines = SplitCrLfLines(reversed.out);
  ASSERT_EQ(reversedLines.size(), 3u);
  // Read first, b.kss has seen no tag yet, so its row has an empty reception time. a.kss then
  // brings its own tag.
  EXPECT_EQ(reversedLines[1], ExpectedCsvRow("", {{10, "2.00"}}, '.'));
  EXPECT_EQ(reversedLines[2], ExpectedCsvRow("2024-05-14 09:12:05", {{10, "1.00"}}, '.'));
}

// A text-by-value channel holding an unlisted value leaves its box as it was: empty when the
// record reached the position in the first file, the previous file's text otherwise.
struct KeptTextCase {
  const char* name;
  bool splitIntoTwoFiles;
  const char* batteryModeLine;
};

class KeptTextTest : public CliTest, public ::testing::WithParamInterface<KeptTextCase> {};

// Battery mode 3 reads as INIT, while 9 has no listed text. Record 2 is the short frame with mode
// 9, so its battery mode line shows whatever text the box held before.
TEST_P(KeptTextTest, UnlistedValueKeepsTheBoxText) {
  const Bytes known = KnownShortFrame(3);
  const Bytes unlisted = KnownShortFrame(9);
  std::vector<std::string> captures;
  if (GetParam().splitIntoTwoFiles) {
    captures = {WriteCapture("a.kss", Capture({known})),
                WriteCapture("b.kss", Capture({unlisted}))};
  } else {
    captures = {WriteCapture("a.kss", Capture({known, unlisted}))};
  }
  // The run uses a 1000-record table and then an unlimited one ("0"). Both must show the same kept
  // text.
  for (const char* limit : {"1000", "0"}) {
    // The report goes to standard output with "-". It is 94 lines long whichever record it shows.
    std::vector<std::string> arguments = {"--max-records", limit, "--record", "2", "--report", "-"};
    arguments.insert(arguments.end(), captures.begin(), captures.end());
    const CliRun run = RunDecoder(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = SplitCrLfLines(run.out);
    ASSERT_EQ(lines.size(), 94u);
    EXPECT_EQ(lines[3 + 8], GetParam().batteryModeLine) << "--max-records " << limit;
    // The voltage is a number channel, so it shows the record's own 7999 whatever happened to the
    // text box.
    EXPECT_EQ(lines[3 + 9], "Battery Voltage   : 7999 mV") << "--max-records " << limit;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptTextTest,
                         ::testing::Values(KeptTextCase{"OneFile", false, "Battery Mode      :  "},
                                           KeptTextCase{"TwoFiles", true,
                                                        "Battery Mode      : INIT "}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenCaptureCase {
  const char* name;
  // For the Missing case nothing is created at the path. For Directory a directory is made there.
  bool isDirectory;  // a directory cannot be read as a file; a missing name cannot be opened
  const char* reason;
};

class BrokenCaptureTest : public CliTest,
                          public ::testing::WithParamInterface<BrokenCaptureCase> {};

// a.kss loads, broken.kss fails, and c.kss is never read. The exit code is 1 and the error quotes
// the failing path with the system's reason and "1 of 3 files". Both outputs still hold a.kss's
// single frame: one CSV row after the header and one dump line.
TEST_P(BrokenCaptureTest, EndsTheBatchAndKeepsWhatCameBefore) {
  const std::string first = WriteCapture(
      "a.kss", Capture({TextTimeTag("2024-05-14 09:12:05"), LongFrameWithFirmware(1)}));
  const std::string broken = PathOf("broken.kss");
  // Only the Directory case creates anything. The Missing case relies on the fresh scratch
  // directory having no such entry.
  if (GetParam().isDirectory) std::filesystem::create_directory(broken);
  const std::string last = WriteCapture("c.kss", Capture({LongFrameWithFirmware(3)}));

  for (const char* limit : {"1000", "0"}) {
    const CliRun run = RunDecoder({"--max-records", limit, "--csv", PathOf("out.csv"), "--dump",
                                   PathOf("out.txt"), first, broken, last});
    EXPECT_EQ(run.exitCode, 1) << limit;
    EXPECT_NE(run.err.find("\"" + broken + "\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1 of 3 files"), std::string::npos) << run.err;

    const auto lines = SplitCrLfLines(Read("out.csv"));
    ASSERT_EQ(lines.size(), 2u) << limit;
    EXPECT_EQ(lines[1], ExpectedCsvRow("2024-05-14 09:12:05", {{10, "1.00"}}, '.'));
    EXPECT_EQ(SplitCrLfLines(Read("out.txt")).size(), 1u) << limit;
    // For the Missing case, loading must not leave a file behind at the failed path.
    EXPECT_EQ(std::filesystem::exists(broken), GetParam().isDirectory) << "loading created it";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenCaptureTest,
                         ::testing::Values(BrokenCaptureCase{"Missing", false,
                                                             "No such file or directory"},
                                           BrokenCaptureCase{"Directory", true, "Is a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a two-record table, long frames 1 and 2 fill it. The short frame does not go into that
// table or the CSV. Long frame 3 is dumped before the full table stops the run, so the dump has 4
// lines: long 1, short, long 2 and long 3. Long frame 4 is never read.
TEST_F(CliTest, FullTableEndsTheBatchAfterTheDumpLineOfTheFrameThatDidNotFit) {
  const std::string capture = WriteCapture(
      "a.kss", Capture({LongFrameWithFirmware(1), KnownShortFrame(3), LongFrameWithFirmware(2),
                        LongFrameWithFirmware(3), LongFrameWithFirmware(4)}));
  const CliRun run = RunDecoder(
      {"--max-records", "2", "--csv", PathOf("out.csv"), "--dump", PathOf("out.txt"), capture});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("long-frame record table is full"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(capture), std::string::npos) << run.err;

  const auto rows = SplitCrLfLines(Read("out.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], ExpectedCsvRow("", {{10, "1.00"}}, '.'));
  EXPECT_EQ(rows[2], ExpectedCsvRow("", {{10, "2.00"}}, '.'));
  EXPECT_EQ(SplitCrLfLines(Read("out.txt")).size(), 4u);
}

// Without --max-records the tables hold 1000 records, as in the window: the frame after the
// thousandth ends the batch. Channel 19 of each frame holds its number.
struct DefaultLimitCase {
  // The number of numbered long frames written to the capture.
  const char* name;
  int frames;
  // The exit code the run must end with.
  int exitCode;
  // Whether the error output must carry the table-full message.
  bool tableFull;
};

class DefaultLimitTest : public CliTest, public ::testing::WithParamInterface<DefaultLimitCase> {};

// Long frames whose channel 19 (Battery Voltage) holds their number, 1 up.
Bytes NumberedLongFrames(int frames) {
  // The capture opens with a single C0 byte, and each encoded frame is appended after it. Offset
  // 61 is where KnownLongFrame puts the value shown in channel 19.
  Bytes bytes = {0xC0};
  for (int frame = 1; frame <= frames; ++frame) {
    const Bytes encoded =
        KissEncode(FrameChunk::Long().SetU16(61, static_cast<std::uint16_t>(frame)).bytes());
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// With 1000 frames the run succeeds. With 1001 the next frame finds the table full and the exit
// code is 1. Either way the CSV holds exactly 1000 rows, and record 1000 can still be reported.
TEST_P(DefaultLimitTest, TableHoldsAThousandRecords) {
  const std::string capture = WriteCapture("a.kss", NumberedLongFrames(GetParam().frames));

  const CliRun run = RunDecoder(
      {"--csv", PathOf("out.csv"), "--record", "1000", "--report", PathOf("out.tlm"), capture});
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
  EXPECT_EQ(run.err.find("long-frame record table is full") != std::string::npos,
            GetParam().tableFull)
      << run.err;
  const auto rows = SplitCrLfLines(Read("out.csv"));
  ASSERT_EQ(rows.size(), 1u + 1000u);
  // Row 0 is the header, so rows[1000] is the thousandth record, whose channel 19 holds 1000.
  EXPECT_EQ(rows[1000], ExpectedCsvRow("", {{19, "1000.00"}}, '.'));
  // The last position --record takes is the last record the table holds.
  const auto report = SplitCrLfLines(Read("out.tlm"));
  ASSERT_EQ(report.size(), 94u);
  EXPECT_EQ(report[3 + 19], "Battery Voltage   : 1000 mV");
}

// A report position past 1000 is fine wherever the tables reach it: a larger limit, or none.
class RecordBeyondAThousandTest : public CliTest,
                                  public ::testing::WithParamInterface<const char*> {};

// 1600 frames fit both an unlimited table and a 2000-record one, so record 1500 exists and its
// voltage line reads 1500 mV.
TEST_P(RecordBeyondAThousandTest, ReportsThatRecord) {
  const std::string capture = WriteCapture("a.kss", NumberedLongFrames(1600));
  const CliRun run = RunDecoder(
      {"--max-records", GetParam(), "--record", "1500", "--report", PathOf("out.tlm"), capture});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto report = SplitCrLfLines(Read("out.tlm"));
  ASSERT_EQ(report.size(), 94u);
  EXPECT_EQ(report[3 + 19], "Battery Voltage   : 1500 mV");
}

// The test names come out as MaxRecords0 and MaxRecords2000.
INSTANTIATE_TEST_SUITE_P(Limits, RecordBeyondAThousandTest, ::testing::Values("0", "2000"),
                         [](const auto& info) { return std::string("MaxRecords") + info.param; });

INSTANTIATE_TEST_SUITE_P(Cases, DefaultLimitTest,
                         ::testing::Values(DefaultLimitCase{"ThousandFrames", 1000, 0, false},
                                           DefaultLimitCase{"ThousandAndOneFrames", 1001, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sample capture plus a small extra file stays under 1000 records. For several --record
// positions the default-limited run and the unlimited run must therefore give identical error text
// and byte-identical CSV, dump and report files.
TEST_F(CliTest, UnlimitedRunWritesTheSameFilesAsTheWindowSizedOne) {
  const std::string sample = QUORVANE_SAMPLE_CAPTURE;
  const std::string extra =
      WriteCapture("extra.kss", Capture({TextTimeTag("2024-05-14 10:00:00"), KnownLongFrame(),
                                         KnownShortFrame(9), HexBytes("00 DB DC 01")}));
  for (const char* record : {"1", "150", "241"}) {
    const CliRun window =
        RunDecoder({"--csv", PathOf("w.csv"), "--dump", PathOf("w.txt"), "--report",
                    PathOf("w.tlm"), "--record", record, sample, extra});
    const CliRun unlimited =
        RunDecoder({"--max-records", "0", "--csv", PathOf("u.csv"), "--dump", PathOf("u.txt"),
                    "--report", PathOf("u.tlm"), "--record", record, sample, extra});
    ASSERT_EQ(window.exitCode, 0) << window.err;
    ASSERT_EQ(unlimited.exitCode, 0) << unlimited.err;
    EXPECT_EQ(window.err, unlimited.err);
    // This guards against two empty CSV files comparing equal: the sample must really produce over
    // 200 rows.
    EXPECT_GT(SplitCrLfLines(Read("w.csv")).size(), 200u);
    EXPECT_EQ(Read("w.csv"), Read("u.csv"));
    EXPECT_EQ(Read("w.txt"), Read("u.txt"));
    EXPECT_EQ(Read("w.tlm"), Read("u.tlm")) << "--record " << record;
  }
}

}  // namespace
}  // namespace quorvane::testing
