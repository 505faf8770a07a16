// Limits in the decoder: the --alarms CSV in both decimal marks, the summary, exit status 3 and
// its precedence, refused limits files, --alarms among the outputs, --list-channels, and the
// memory that reading a limits file takes.
#include <fstream>
#include <functional>

#include "cli_fixtures.h"
#include "cli_harness.h"
#include "decoder_process.h"
#include "limits/limits_file.h"
#include "support/case_names.h"
#include "telemetry/channel_catalogue.h"
#include "telemetry/value_text.h"

namespace quorvane::testing {
namespace {

// Each alarm row that the tests below expect from TwoRecordsEach carries this text in its time
// column.
const std::string kTagTime = "2024-05-14 09:12:05";

// Short records NOM then SAFE; long records with firmware 7 and position Y 1.23456 km, then
// firmware 1 and position Y 0.
Bytes TwoRecordsEach() {
  // Records are numbered per kind in arrival order: short 1, long 1, short 2, long 2. That is why
  // the alarm rows alternate between record 1 and record 2 of each kind.
  return Capture({TextTimeTag(kTagTime), KnownShortFrame(3), KnownLongFrame(), KnownShortFrame(2),
                  LongFrameWithFirmware(1)});
}

const char kLimits[] =
    "# test limits\n"
    "[default]\n"
    "short:Battery Mode = red SAFE, yellow NOM\n"
    "long:Firmware Version = red ..6\n"
    // Red only at full precision: the CSV table shows 1.23 either way.
    "long:Position Y = yellow ..1.2, red ..1.234559\n";

class CliLimitsTest : public CliTest {
 protected:
  // The text is written in binary mode, so its bytes reach the decoder unchanged. The name
  // parameter lets a second limits file sit beside the first, as small.conf does in the large-file
  // test.
  std::string WriteLimits(const std::string& text, const std::string& name = "limits.conf") {
    std::ofstream(PathOf(name), std::ios::binary) << text;
    return PathOf(name);
  }
};

// The parameter picks the decimal mark: true runs in the German locale with ',', false in the C
// locale with '.'.
class AlarmsCsvTest : public CliLimitsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AlarmsCsvTest, ListsEveryChangeInLoadOrderWithTheLocaleMark) {
  const auto environment = DecimalMarkEnvironment(GetParam());
  // The German case needs a locale compiled here; without one the test is skipped rather than
  // failed.
  if (environment.empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 on this system";
  const std::string capture = WriteCapture("pass.kss", TwoRecordsEach());
  const CliRun run = RunDecoder(
      {"--limits", WriteLimits(kLimits), "--alarms", PathOf("alarms.csv"), capture}, environment);
  // Status 3 follows from the red alarms that kLimits raises.
  EXPECT_EQ(run.exitCode, 3) << run.err;
  const std::string mark = GetParam() ? "," : ".";
  // There is one row per change of state, including returns to green, with ';' between fields and
  // CRLF line ends. Only the Position Y value 1.23456 shows the locale mark; the integer values
  // and 0 have none.
  EXPECT_EQ(Read("alarms.csv"),
            "record;time;channel;value;previous;state\r\n"
            "1;" +
                kTagTime +
                ";short:Battery Mode;NOM;green;yellow\r\n"
                "1;" +
                kTagTime +
                ";long:Firmware Version;7;green;red-high\r\n"
                "1;" +
                kTagTime + ";long:Position Y;1" + mark +
                "23456;green;red-high\r\n"
                "2;" +
                kTagTime +
                ";short:Battery Mode;SAFE;yellow;red\r\n"
                "2;" +
                kTagTime +
                ";long:Firmware Version;1;red-high;green\r\n"
                "2;" +
                kTagTime + ";long:Position Y;0;red-high;green\r\n");
  // Only changes into yellow or red are counted: NOM gives 1 yellow; SAFE, firmware 7 and 1.23456
  // give 3 red. The three returns to green add nothing.
  EXPECT_NE(run.err.find(", 1 yellow and 3 red alarms\n"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Marks, AlarmsCsvTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Comma" : "Point"; });

// --quiet leaves the summary out, but a red exit status still says why.
TEST_F(CliLimitsTest, QuietRunThatWentRedSaysSo) {
  const std::string capture = WriteCapture("pass.kss", TwoRecordsEach());
  const CliRun run = RunDecoder({"--quiet", "--limits", WriteLimits(kLimits), capture});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  // The whole of standard error is this one line, so --quiet drops the rest of the summary.
  EXPECT_EQ(run.err, "quorvane-decode: 1 yellow and 3 red alarms\n");
}

TEST_F(CliLimitsTest, StreamedTablesAndStandardOutputGiveTheSameAlarms) {
  const std::string capture = WriteCapture("pass.kss", TwoRecordsEach());
  const std::string limits = WriteLimits(kLimits);
  // Both runs write the alarms to standard output. The second streams its tables with no record
  // limit and two threads, so any difference in order or content would show.
  const CliRun kept = RunDecoder({"--limits", limits, "--alarms", "-", capture});
  const CliRun streamed = RunDecoder({"--max-records", "0", "--threads", "2", "--limits", limits,
                                      "--alarms", "-", "--csv", PathOf("pass.csv"), capture});
  EXPECT_EQ(kept.exitCode, 3);
  EXPECT_EQ(streamed.exitCode, 3);
  // The 7 lines are the header plus the six changes traced above.
  EXPECT_EQ(SplitCrLfLines(kept.out).size(), 7U) << kept.out;
  EXPECT_EQ(kept.out, streamed.out);
}

TEST_F(CliLimitsTest, CaptureTimesCannotBecomeSpreadsheetFormulas) {
  // The time tag starts with '=' and holds the separator ';'. Only the SAFE frame follows, going
  // from green straight to red.
  const std::string capture =
      WriteCapture("pass.kss", Capture({TextTimeTag("=1+2;x"), KnownShortFrame(2)}));
  const CliRun run = RunDecoder({"--limits", WriteLimits(kLimits), "--alarms", "-", capture});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  // The expected field is quoted because of the ';' and starts with an apostrophe, so a
  // spreadsheet reads it as text.
  EXPECT_NE(run.out.find("\r\n1;\"'=1+2;x\";short:Battery Mode;SAFE;green;red\r\n"),
            std::string::npos)
      << run.out;
}

struct ExitCase {
  const char* name;
  // A case with no limits file must print nothing about alarms at all.
  const char* limits;  // nullptr: no --limits
  bool missingCapture;
  int exitCode;
  // This is a piece of text that must appear in standard error.
  const char* summary;
};

// FailedLoadKeepsOne adds a capture that does not exist. The alarms are still counted, but status
// 1 for the failed load wins over 3. YellowOnlyGivesZero and DisabledRedGivesZero show that 3
// needs an enabled red alarm.
const ExitCase kExitCases[] = {
    {"RedGivesThree", kLimits, false, 3, ", 1 yellow and 3 red alarms"},
    {"YellowOnlyGivesZero", "[default]\nshort:Battery Mode = yellow SAFE\n", false, 0,
     ", 1 yellow and 0 red alarms"},
    {"NoLimitsNoThree", nullptr, false, 0, "long records, time span"},
    {"DisabledRedGivesZero", "[default]\nlong:Firmware Version = red ..6, disabled\n", false, 0,
     ", 0 yellow and 0 red alarms"},
    {"FailedLoadKeepsOne", kLimits, true, 1, ", 1 yellow and 3 red alarms"},
};

class ExitStatusTest : public CliLimitsTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitStatusTest, ThreeOnlyWithLimitsAndOnlyInsteadOfZero) {
  const ExitCase& c = GetParam();
  std::vector<std::string> arguments;
  // The limits come first, then the real capture, and then the missing one when the case asks for
  // it.
  if (c.limits != nullptr) arguments = {"--limits", WriteLimits(c.limits)};
  arguments.push_back(WriteCapture("pass.kss", TwoRecordsEach()));
  if (c.missingCapture) arguments.push_back(PathOf("missing.kss"));
  const CliRun run = RunDecoder(arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_NE(run.err.find(c.summary), std::string::npos) << run.err;
  if (c.limits == nullptr) EXPECT_EQ(run.err.find("alarms"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Limits, ExitStatusTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(CliLimitsTest, WrongLimitsFileIsRefusedBeforeAnythingIsWritten) {
  const std::string limits =
      WriteLimits("[default]\nlong:Curr UHF = red ..600\nlong:Curr VHF = red ..1\n");
  const CliRun run = RunDecoder({"--limits", limits, "--alarms", PathOf("alarms.csv"), "--csv",
                                 PathOf("pass.csv"), WriteCapture("pass.kss", TwoRecordsEach())});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("quorvane-decode: " + limits + ":3: unknown channel \"long:Curr VHF\""),
            std::string::npos)
      << run.err;
  // Neither output may exist, because the limits file is refused before any output is opened.
  EXPECT_FALSE(Exists("alarms.csv"));
  EXPECT_FALSE(Exists("pass.csv"));
}

TEST_F(CliLimitsTest, AlarmsNeverReplaceAnInputOrAnotherOutput) {
  const std::string capture = WriteCapture("pass.kss", TwoRecordsEach());
  const std::string limits = WriteLimits(kLimits);
  // Each case adds options to --limits and the capture, and gives the reason text the refusal must
  // contain.
  const struct {
    std::vector<std::string> arguments;
    const char* reason;
  } cases[] = {
      {{"--alarms", capture}, "(--alarms) is the same file as the capture"},
      {{"--alarms", limits}, "(--alarms) is the same file as the limits file"},
      {{"--csv", limits}, "(--csv) is the same file as the limits file"},
      {{"--alarms", PathOf("out.csv"), "--csv", PathOf("./out.csv")}, "are the same file"},
      {{"--alarms", "-", "--dump", "-"}, "are the same file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"--limits", limits};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back(capture);
    const CliRun run = RunDecoder(arguments);
    EXPECT_EQ(run.exitCode, 2) << c.reason;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
  // The limits file must keep its bytes after every refused run, and out.csv must never appear.
  EXPECT_EQ(ReadFileBytes(limits), kLimits);
  EXPECT_FALSE(Exists("out.csv"));
}

TEST_F(CliLimitsTest, AlarmsNeedLimits) {
  const CliRun run = RunDecoder({"--alarms", "-", WriteCapture("pass.kss", TwoRecordsEach())});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--alarms needs --limits"), std::string::npos) << run.err;
}

TEST_F(CliLimitsTest, ListChannelsNamesEveryChannelWithUnitAndIndex) {
  const CliRun run = RunDecoder({"--list-channels"});
  ASSERT_EQ(run.exitCode, 0);
  std::vector<std::string> lines;
  // The output is split on '\n'. When the text lacks a final newline, the last piece is still
  // taken, and npos ends the loop.
  for (std::size_t start = 0; start < run.out.size();) {
    const std::size_t end = run.out.find('\n', start);
    lines.push_back(run.out.substr(start, end - start));
    start = end == std::string::npos ? end : end + 1;
  }
  // Each listed line holds a name, a tab, a unit (which may be empty), a tab and the channel
  // index.
  ASSERT_EQ(lines.size(), 91U);
  EXPECT_EQ(lines[0], "short:Firmware Version\t\t0");
  EXPECT_EQ(lines[30], "long:Curr UHF\tmA\t30");
  EXPECT_EQ(lines[45], "long:est Gyro Bias Roll\t\t45");
  EXPECT_EQ(lines[55], "long:Attitude Status #2\t\t55");
  // Every name read back from the list is one the limits file takes.
  std::string entries = "[default]\n";
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const std::string& line = lines[static_cast<std::size_t>(channel)];
    // Number channels take a range, flag and text channels one of their texts.
    const std::string clause = Channel(channel).display == DisplayKind::Number
                                   ? "red 0..1"
                                   : "red " + ChannelValueText(channel, 0, '.').value();
    // The name is the text before the first tab. Every entry is disabled, so a run ends with 0
    // only if every listed name and clause is taken, and with 2 otherwise.
    entries += line.substr(0, line.find('\t')) + " = " + clause + ", disabled\n";
  }
  const CliRun check =
      RunDecoder({"--limits", WriteLimits(entries), WriteCapture("pass.kss", TwoRecordsEach())});
  EXPECT_EQ(check.exitCode, 0) << check.err;
}

// A limits file as large as the decoder takes, made of one kind of line: reading it may take
// memory of a small multiple of its size, never a table per line.
struct LargeLimitsCase {
  const char* name;
  std::string head;
  // The line repeated (with its number, where lines must differ) until the file is full.
  std::function<std::string(int number)> line;
  int exitCode;
};

void PrintTo(const LargeLimitsCase& c, std::ostream* out) { *out << c.name; }

// Memory a run may take beyond a run with a small limits file. Under AddressSanitizer the
// quarantine of freed blocks comes on top, so only growth by a table per line is caught there.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kLimitsMemoryKiB = 512 * 1024;
#else
// This bound applies to the difference in peak memory between two runs, not to the total.
constexpr long kLimitsMemoryKiB = 16 * 1024;
#endif

class LargeLimitsFileTest : public CliLimitsTest,
                            public ::testing::WithParamInterface<LargeLimitsCase> {};

TEST_P(LargeLimitsFileTest, TakesMemoryOfASmallMultipleOfItsSize) {
  const LargeLimitsCase& c = GetParam();
  std::string text = c.head;
  // Lines are appended until the next one would pass kMaxLimitsFileBytes, so the file stays within
  // the largest size the decoder takes.
  for (int number = 0;; ++number) {
    const std::string line = c.line(number);
    if (text.size() + line.size() > kMaxLimitsFileBytes) break;
    text += line;
  }
  const std::string capture = WriteCapture("pass.kss", TwoRecordsEach());
  const auto run = [&](const std::string& limits) {
    DecoderProcess process({"--limits", limits, "--csv", PathOf("pass.csv"), capture}, {});
    // Each run is given 60 seconds to end.
    return process.Wait(std::chrono::seconds(60));
  };
  // The small run is the baseline, and it ends with 3 from kLimits.
  const ProcessEnd small = run(WriteLimits(kLimits, "small.conf"));
  const ProcessEnd large = run(WriteLimits(text));
  EXPECT_EQ(small.exitCode, 3) << small.err;
  EXPECT_EQ(large.exitCode, c.exitCode) << large.err;
  // Subtracting the baseline leaves only the memory that the large file itself costs.
  EXPECT_LT(large.maxRssKiB - small.maxRssKiB, kLimitsMemoryKiB)
      << "peak memory in KiB beyond a small limits file, for a file of " << text.size() << " bytes";
}

// RepeatedTexts keeps one valid clause, SAFE many times over, so the SAFE record goes red and
// gives 3. Unknown texts and empty clauses after a comma are refused with 2. The set cases stay
// free of alarms and give 0.
const LargeLimitsCase kLargeLimitsCases[] = {
    {"EmptySets", "[default]\n", [](int n) { return "[s" + std::to_string(n) + "]\n"; }, 0},
    {"SetsOfOneEntry", "[default]\n",
     [](int n) { return "[s" + std::to_string(n) + "]\nlong:Curr UHF = red ..600\n"; }, 0},
    {"RepeatedTexts", "[default]\nshort:Battery Mode = red", [](int) { return " SAFE"; }, 3},
    {"UnknownTexts", "[default]\nshort:Battery Mode = red", [](int) { return " a"; }, 2},
    {"EmptyClauses", "[default]\nlong:Curr UHF = red ..600", [](int) { return ","; }, 2},
};

INSTANTIATE_TEST_SUITE_P(Lines, LargeLimitsFileTest, ::testing::ValuesIn(kLargeLimitsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
