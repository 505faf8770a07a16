// Wrong command lines end with status 2 and the usage text; nothing is read or written.
#include "cli_harness.h"

namespace quorvane::testing {
namespace {

// Every refused command line must print this to standard error; --help prints it first on standard
// output.
constexpr const char* kUsageLine = "usage: quorvane-decode [OPTIONS] CAPTURE...";

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;  // "CAP" stands for an existing capture, "OUT" for an output
  const char* messagePart;
};

class UsageErrorTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithTwoAndUsageAndWritesNothing) {
  // The same small capture AcceptedEdgeTest decodes with status 0, so a refusal here comes from
  // the arguments alone.
  const std::string capture = WriteCapture("pass.kss", HexBytes("C0 00 41 42 C0"));
  std::vector<std::string> arguments;
  for (const std::string& word : GetParam().arguments) {
    // Placeholders become paths in the scratch directory; other words pass through unchanged.
    arguments.push_back(word == "CAP" ? capture : word == "OUT" ? PathOf("out.csv") : word);
  }
  const CliRun run = RunDecoder(arguments);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(kUsageLine), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(GetParam().messagePart), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  // out.csv is the only output any case names, so its absence shows nothing was created.
  EXPECT_FALSE(Exists("out.csv"));
  // Arguments may come from a glob over hostile names: none reaches the terminal as a control.
  for (const char c : run.err) {
    const auto byte = static_cast<unsigned char>(c);
    // Allowed are newline, printable ASCII and bytes from A0 up; C0 controls, DEL and 80–9F are
    // not.
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F && (byte < 0x80 || byte > 0x9F)))
        << "control byte " << static_cast<int>(byte) << " in: " << run.err;
  }
}

// --record is bounded by --max-records when that is given, and 1001 is refused without it.
// NAME=VALUE works for values as in --predict=0, and is refused for --quiet. Decimal commas turn
// two --location values into five fields. Words with ESC or a C1 byte are quoted escaped.
// PredictWithCapture gives the same file as TLE and capture.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrorTest,
    ::testing::Values(
        UsageCase{"NoArguments", {}, "no capture file"},
        UsageCase{"OutputButNoCapture", {"--csv", "OUT"}, "no capture file"},
        UsageCase{"OptionWithoutValue", {"CAP", "--csv"}, "--csv needs a value"},
        UsageCase{"UnknownOption", {"--bogus", "CAP", "--csv", "OUT"}, "unknown option --bogus"},
        UsageCase{"RecordZero", {"--record", "0", "--csv", "OUT", "CAP"}, "--record"},
        UsageCase{"RecordPastTable", {"--record", "1001", "--csv", "OUT", "CAP"}, "--record"},
        UsageCase{"RecordPastTheLimitGiven",
                  {"--record", "600", "--max-records", "500", "--report", "OUT", "CAP"},
                  "--record takes a position from 1 to 500, not 600"},
        UsageCase{"RecordNotANumber", {"--record", "3x", "--csv", "OUT", "CAP"}, "--record"},
        UsageCase{"NegativeLimit", {"--max-records", "-1", "--csv", "OUT", "CAP"}, "--max-records"},
        UsageCase{"NoThreads", {"--threads", "0", "--csv", "OUT", "CAP"}, "--threads takes"},
        UsageCase{"ThreadsPastLimit", {"--threads", "65", "--csv", "OUT", "CAP"}, "--threads"},
        UsageCase{
            "LimitNotANumber", {"--max-records=many", "--csv", "OUT", "CAP"}, "--max-records"},
        UsageCase{"LimitPastTenMillion",
                  {"--max-records", "10000001", "--csv", "OUT", "CAP"},
                  "--max-records takes a count from 0 to 10000000"},
        UsageCase{"QuietTakesNoValue", {"--quiet=yes", "--csv", "OUT", "CAP"}, "--quiet"},
        UsageCase{"UnknownOptionWithEscape", {"--\x1b[2J", "CAP"}, "unknown option --\\x1B[2J"},
        UsageCase{"RecordWithTitleSequence",
                  {"--record", "\x1b]0;owned\x07", "--csv", "OUT", "CAP"},
                  "not \\x1B]0;owned\\x07"},
        UsageCase{"InputWithC1Control",
                  {"--input",
                   "\x9b"
                   "2J",
                   "CAP"},
                  "not \\x9B2J"},
        UsageCase{"PredictCountZero",
                  {"--predict=0", "--tle", "CAP", "--csv", "OUT"},
                  "--predict takes a count of passes from 1 to 100000, not 0"},
        UsageCase{"PredictWithCapture",
                  {"--predict", "--tle", "CAP", "CAP"},
                  "--predict takes no capture"},
        UsageCase{"PredictWritesOnlyCsv",
                  {"--predict", "--tle", "CAP", "--dump", "OUT"},
                  "--predict writes only --csv"},
        UsageCase{"TleWithoutPredict", {"--tle", "CAP", "CAP"}, "need --predict"},
        UsageCase{"LocationOutOfRange",
                  {"--predict", "--location", "91,10", "--csv", "OUT"},
                  "--location takes LAT,LON[,ALT]"},
        UsageCase{"LocationWithComma",
                  {"--predict", "--location", "52,5,13,4,30", "--csv", "OUT"},
                  "not 52,5,13,4,30"},
        UsageCase{"MinElevationNegative",
                  {"--predict", "--min-elevation", "-5", "--csv", "OUT"},
                  "--min-elevation takes degrees from 0 to 89, not -5"},
        UsageCase{"NoradTooLarge",
                  {"--predict", "--norad", "340000", "--csv", "OUT"},
                  "--norad takes a catalogue number"}),
    [](const auto& info) { return std::string(info.param.name); });

// The ends of each range are taken, not only the values one past them refused.
struct AcceptedCase {
  const char* name;
  std::vector<std::string> arguments;
};

class AcceptedEdgeTest : public CliTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedEdgeTest, RunsAndWritesTheTable) {
  const std::string capture = WriteCapture("pass.kss", HexBytes("C0 00 41 42 C0"));
  std::vector<std::string> arguments = GetParam().arguments;
  // Each case's arguments are followed by --csv and the capture.
  arguments.insert(arguments.end(), {"--csv", PathOf("out.csv"), capture});
  const CliRun run = RunDecoder(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Status 0, no usage text, and the table written.
  EXPECT_EQ(run.err.find(kUsageLine), std::string::npos) << run.err;
  EXPECT_TRUE(Exists("out.csv"));
}

// 1 and 64 are the ends of --threads and 10000000 the top of --max-records; 0, 65 and 10000001 are
// refused in UsageErrorTest.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptedEdgeTest,
                         ::testing::Values(AcceptedCase{"OneThread", {"--threads", "1"}},
                                           AcceptedCase{"SixtyFourThreads", {"--threads", "64"}},
                                           AcceptedCase{"LimitOfTenMillion",
                                                        {"--max-records", "10000000"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InfoOptionTest, VersionPrintsTheVersionLine) {
  const CliRun run = RunDecoder({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  // The version line goes to standard output with status 0.
  EXPECT_EQ(run.out, "quorvane-decode 0.1\n");
}

TEST(InfoOptionTest, HelpPrintsUsageOnStandardOutput) {
  for (const char* option : {"-h", "--help"}) {
    const CliRun run = RunDecoder({option});
    EXPECT_EQ(run.exitCode, 0) << option;
    // rfind from position 0 checks that the output starts with the usage line, not only that it
    // contains it.
    EXPECT_EQ(run.out.rfind(kUsageLine, 0), 0u) << option;
    // Each option must appear with its argument name exactly as written here.
    for (const char* documented : {"--csv FILE", "--report FILE", "--record N", "--dump FILE",
                                   "--max-records N", "--version"}) {
      EXPECT_NE(run.out.find(documented), std::string::npos) << documented;
    }
  }
}

}  // namespace
}  // namespace quorvane::testing
