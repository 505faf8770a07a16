// The decoder on recordings of other satellites: their frames are dumped, never decoded.
#include <set>

#include "cli_fixtures.h"
#include "cli_harness.h"

namespace quorvane::testing {
namespace {

// QUORVANE_CAPTURES_DIR is a macro supplied by the build, naming the directory of recorded
// captures.
const std::filesystem::path kCapturesDir = QUORVANE_CAPTURES_DIR;

// dumpLines and frameLengths describe the dump file; timeTags is the count the summary on standard
// error must report.
struct RealCaptureCase {
  const char* file;
  int dumpLines;
  int timeTags;
  std::set<int> frameLengths;  // stored lengths: the frame's bytes minus the one never stored
};

class RealCaptureTest : public CliTest, public ::testing::WithParamInterface<RealCaptureCase> {};

TEST_P(RealCaptureTest, DumpsEveryFrameAsTheReadmeDescribesIt) {
  const RealCaptureCase& c = GetParam();
  const CliRun run = RunDecoder({"--dump", PathOf("dump.txt"), (kCapturesDir / c.file).string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::string dump = Read("dump.txt");
  // Every line, the last included, ends in a blank before CRLF.
  EXPECT_TRUE(dump.ends_with(" \r\n"));
  const auto lines = SplitCrLfLines(dump);
  EXPECT_EQ(static_cast<int>(lines.size()), c.dumpLines);
  std::set<int> lengths;
  for (const std::string& line : lines) {
    // Each dump line is a three-digit stored length, " | ", then three characters per byte, so its
    // size is 6 + 3 × length: the one-byte frame gives "001 | 00 ", 9 characters before CRLF.
    ASSERT_GE(line.size(), 6u);
    ASSERT_EQ(line.substr(3, 3), " | ") << line;
    const int length = std::stoi(line.substr(0, 3));
    lengths.insert(length);
    EXPECT_EQ(line.size(), 6u + 3u * static_cast<std::size_t>(length)) << line.substr(0, 40);
  }
  // Set equality: each listed length occurs and no other does.
  EXPECT_EQ(lengths, c.frameLengths);
  EXPECT_NE(run.err.find(", " + std::to_string(c.timeTags) + " time tags,"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("0 short and 0 long records"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Readme, RealCaptureTest,
    ::testing::Values(RealCaptureCase{"by02-2020-07.kiss", 84, 0, {81}},
                      RealCaptureCase{"skcube-om3kaa-2017-06-28.kss", 248, 0, {263, 173, 57, 6, 3}},
                      RealCaptureCase{"skcube-tiny-frame.kss", 1, 0, {1}},
                      RealCaptureCase{"nayif1-binary-timetags-fragment.kss", 3, 4, {256}},
                      RealCaptureCase{"aausat4-single-frame.kss", 1, 0, {92}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the name is cut at the first
      // '.' and every other character becomes '_': "skcube-tiny-frame.kss" gives
      // "skcube_tiny_frame". The cast keeps isalnum defined for bytes above 127.
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(CliTest, RealCaptureDetailsSurviveTheDump) {
  const CliRun tiny =
      RunDecoder({"--dump", "-", (kCapturesDir / "skcube-tiny-frame.kss").string()});
  EXPECT_EQ(tiny.out, "001 | 00 \r\n");
  // The AAUSAT-4 frame carries one escaped C0.
  const CliRun aausat =
      RunDecoder({"--dump", "-", (kCapturesDir / "aausat4-single-frame.kss").string()});
  EXPECT_NE(aausat.out.find(" C0 "), std::string::npos) << aausat.out;
}

TEST_F(CliTest, BinaryTimeTagOfARealCaptureDatesTheNextFilesFrames) {
  // This capture carries no time tag, so its frame can only be dated from the tags of the file
  // named before it.
  const std::string ours = WriteCapture("ours.kss", Capture({LongFrameWithFirmware(5)}));
  const CliRun run = RunDecoder(
      {"--csv", "-", (kCapturesDir / "nayif1-binary-timetags-fragment.kss").string(), ours});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto lines = SplitCrLfLines(run.out);
  ASSERT_EQ(lines.size(), 2u);
  // The four tags start at 2020-12-01 21:12:45 UTC; the frame carries the last of them.
  ASSERT_GE(lines[1].size(), 20u);
  EXPECT_EQ(lines[1].substr(0, 14), "2020-12-01 21:");
  // The timestamp is fixed-width, so comparing its first 19 characters as strings orders them by
  // time.
  EXPECT_GE(lines[1].substr(0, 19), "2020-12-01 21:12:45");
  // Everything after the timestamp must equal the row expected for the frame.
  EXPECT_EQ(lines[1].substr(19), ExpectedCsvRow("", {{10, "5.00"}}, '.'));
}

}  // namespace
}  // namespace quorvane::testing
