// What reaches a terminal: capture text with its control characters shown as \xNN, the
// progress line only on a terminal and only for large inputs, and --quiet.
#include "cli/progress_meter.h"
#include "cli/terminal_text.h"
#include "cli_fixtures.h"
#include "cli_harness.h"
#include "decoder_process.h"

namespace quorvane::testing {
namespace {

using cli::ProgressMeter;
using cli::TerminalSafeText;

struct SafeTextCase {
  const char* name;
  std::string text;
  std::string shown;
};

class TerminalSafeTextTest : public ::testing::TestWithParam<SafeTextCase> {};

TEST_P(TerminalSafeTextTest, ShowsControlsAsHexAndKeepsText) {
  EXPECT_EQ(TerminalSafeText(GetParam().text), GetParam().shown);
}

// Controls are escaped as \xNN in upper case: C0, DEL and 80–9F both as stray bytes and as the
// UTF-8 pairs C2 80 to C2 9F, while A0 and text above it pass unchanged. A truncated sequence
// keeps its lead byte and escapes 82, which alone is a stray C1 byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, TerminalSafeTextTest,
    ::testing::Values(
        SafeTextCase{"Plain", "2024-05-14 09:12:05", "2024-05-14 09:12:05"},
        SafeTextCase{"ClearScreen", "\x1b[2J", "\\x1B[2J"},
        SafeTextCase{"NulTabNewlineDel", std::string("a\0b\t\n\x7f", 6), "a\\x00b\\x09\\x0A\\x7F"},
        SafeTextCase{"LastC0Control", "a\x1f", "a\\x1F"},
        SafeTextCase{"StrayC1Byte",
                     "\x9b"
                     "2J",
                     "\\x9B2J"},
        SafeTextCase{"Utf8C1Control",
                     "\xc2\x9b"
                     "2J",
                     "\\xC2\\x9B2J"},
        // Both ends of C1 and the first byte above it, as stray bytes and as UTF-8.
        SafeTextCase{"StrayC1First", "a\x80", "a\\x80"},
        SafeTextCase{"StrayC1Last", "a\x9f", "a\\x9F"},
        SafeTextCase{"StrayByteAboveC1", "a\xa0", "a\xa0"},
        SafeTextCase{"Utf8C1First", "a\xc2\x80", "a\\xC2\\x80"},
        SafeTextCase{"Utf8C1Last", "a\xc2\x9f", "a\\xC2\\x9F"},
        SafeTextCase{"Utf8NoBreakSpaceAboveC1", "a\xc2\xa0", "a\xc2\xa0"},
        SafeTextCase{"Utf8Text", "Z\xc3\xbcrich \xe2\x82\xac", "Z\xc3\xbcrich \xe2\x82\xac"},
        SafeTextCase{"EightBitText", "caf\xe9 \xa0", "caf\xe9 \xa0"},
        SafeTextCase{"TruncatedSequence", "\xe2\x82", "\xe2\\x82"},
        SafeTextCase{"OverlongSlash", "\xc0\xaf", "\xc0\xaf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressLine, ShowsBytesRateAndTimeLeft) {
  // 25 MiB of 100 MiB after 2 s: 5 of 20 cells filled, 12.5 MiB/s, and the remaining 75 MiB at
  // that rate takes 6 s, shown as 0:06.
  EXPECT_EQ(ProgressMeter::Line(25 << 20, 100 << 20, 2.0),
            "[#####---------------] 25.0 of 100.0 MiB  12.5 MiB/s  0:06 left");
  // With nothing read and no time elapsed the rate is 0 and the time left is shown as --:--.
  EXPECT_EQ(ProgressMeter::Line(0, 100 << 20, 0.0),
            "[--------------------] 0.0 of 100.0 MiB  0.0 MiB/s  --:-- left");
  EXPECT_EQ(ProgressMeter::Line(100 << 20, 100 << 20, 4.0),
            "[####################] 100.0 of 100.0 MiB  25.0 MiB/s  0:00 left");
}

// Two records whose time tags hold a terminal command and a spreadsheet formula.
Bytes HostileTimeTags() {
  // Each tag precedes its own long frame, so the table gets one row per tag below the header.
  return Capture({TextTimeTag("\x1b[2J\x1b]0;owned\x07"), KnownLongFrame(), TextTimeTag("=1+1"),
                  KnownLongFrame()});
}

TEST_F(CliTest, CaptureTextReachesTheTerminalWithoutControlsAndTheTableWithoutFormulas) {
  const std::string capture = WriteCapture("pass.kss", HostileTimeTags());
  const CliRun run = RunDecoder({"--csv", PathOf("pass.csv"), capture});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("time span \"\\x1B[2J\\x1B]0;owned\\x07\" -> \"=1+1\""), std::string::npos)
      << run.err;
  // Beyond the span message, no raw ESC byte may appear anywhere on standard error.
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);

  // The CSV keeps the tag's raw bytes inside quotes, while a value starting with '=' gets a
  // leading apostrophe so a spreadsheet reads it as text; rfind from 0 tests how each row starts.
  const auto rows = SplitCrLfLines(Read("pass.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].rfind("\"\x1b[2J\x1b]0;owned\x07\";", 0), 0u) << "files keep the bytes";
  EXPECT_EQ(rows[2].rfind("'=1+1;", 0), 0u) << rows[2];
}

TEST_F(CliTest, FileNamesInMessagesAreShownWithoutControls) {
  const std::string missing = PathOf("bad\x1b[2J.kss");
  // The file does not exist: status 1, and its name appears in the message with ESC escaped.
  const CliRun run = RunDecoder({missing});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("bad\\x1B[2J.kss"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
}

// Large enough for the progress line: many small chunks, no telemetry frame.
Bytes LargeCapture() {
  Bytes bytes;
  bytes.reserve(6 << 20);
  // Each round adds C0 and 999 'A' bytes; 6 MiB is 6,291,456 bytes, so the loop stops after 6292
  // rounds at 6,292,000, and the final C0 closes the last chunk: 6,292,001 bytes, shown as 6.0
  // MiB.
  while (bytes.size() < (6u << 20)) {
    bytes.push_back(0xC0);
    bytes.insert(bytes.end(), 999, 0x41);
  }
  bytes.push_back(0xC0);
  return bytes;
}

// progressShown and summaryShown are what standard error must hold for the given size, terminal
// and --quiet.
struct ProgressCase {
  const char* name;
  bool large;
  bool onTerminal;
  bool quiet;
  bool progressShown;
  bool summaryShown;
};

class ProgressTest : public CliTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, ProgressOnlyOnATerminalForLargeInputsAndNeverWhenQuiet) {
  const ProgressCase& c = GetParam();
  const std::string capture =
      WriteCapture("pass.kss", c.large ? LargeCapture() : Capture({KnownLongFrame()}));
  std::vector<std::string> arguments = {"--csv", PathOf("pass.csv"), capture};
  if (c.quiet) arguments.insert(arguments.begin(), "--quiet");
  ProcessSetup setup;
  // onTerminal decides whether the child's standard error is a terminal.
  setup.stderrToTerminal = c.onTerminal;
  const ProcessEnd end = DecoderProcess(arguments, setup).Wait();
  ASSERT_EQ(end.exitCode, 0) << end.err;
  EXPECT_TRUE(Exists("pass.csv"));

  // Each progress update starts from the line start, so it begins with "\r[".
  const std::size_t progress = end.err.find("\r[");
  EXPECT_EQ(progress != std::string::npos, c.progressShown) << end.err;
  const std::size_t summary = end.err.find("quorvane-decode: 1 file");
  EXPECT_EQ(summary != std::string::npos, c.summaryShown) << end.err;
  if (c.progressShown) {
    EXPECT_NE(end.err.find(" of 6.0 MiB  "), std::string::npos) << end.err;
    EXPECT_NE(end.err.find(" MiB/s  "), std::string::npos) << end.err;
    // The line is blanked ("\r", blanks, "\r") right before the summary.
    ASSERT_GE(summary, 2u);
    EXPECT_EQ(end.err[summary - 1], '\r') << end.err;
    const std::size_t blankStart = end.err.rfind('\r', summary - 2) + 1;
    const std::string blanks = end.err.substr(blankStart, summary - 1 - blankStart);
    EXPECT_FALSE(blanks.empty());
    EXPECT_EQ(blanks.find_first_not_of(' '), std::string::npos) << blanks;
  }
}

// Only a large input on a terminal without --quiet shows progress; --quiet removes the summary as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTest,
    ::testing::Values(ProgressCase{"LargeOnTerminal", true, true, false, true, true},
                      ProgressCase{"LargeNotATerminal", true, false, false, false, true},
                      ProgressCase{"SmallOnTerminal", false, true, false, false, true},
                      ProgressCase{"LargeOnTerminalQuiet", true, true, true, false, false},
                      ProgressCase{"SmallQuiet", false, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
