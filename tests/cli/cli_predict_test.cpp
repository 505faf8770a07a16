// --predict: the settings it reads from conf.ini and the command line, the TLE file's sets, its
// warnings and the table it writes, run in-process against scratch files.
#include <gtest/gtest.h>
#include <stdio.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/decode_options.h"
#include "cli/pass_prediction_run.h"
#include "cli_harness.h"
#include "formats/pass_table.h"
#include "orbit/pass_predictor.h"
#include "orbit/two_line_elements.h"

namespace quorvane::testing {
namespace {

// Two element sets, each a name line and two numbered lines; where both are written kMolniya comes
// first, so a run that predicts CBERS 2 has picked it out by number rather than taken the first
// set in the file.
constexpr const char* kCbers =
    "CBERS 2\n"
    "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836\n"
    "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550\n";
constexpr const char* kMolniya =
    "MOLNIYA 2-14\n"
    "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813\n"
    "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656\n";

// Captures what the run writes to a FILE.
class Capture {
 public:
  // buffer_ and size_ are declared above file_, so their initialisers have run before
  // open_memstream is handed their addresses; the stream updates both on each fflush and fclose.
  Capture() : file_(open_memstream(&buffer_, &size_)) {}
  ~Capture() {
    // The stream is closed before its buffer is freed, since closing is what leaves buffer_
    // holding the final text.
    std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* File() { return file_; }
  // Flushing first brings buffer_ and size_ up to date, so the text holds everything written so
  // far; a later call returns the earlier text too, which is why a second run's message can be
  // found among the first run's.
  std::string Text() {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

class PredictTest : public CliTest {
 protected:
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }
  // A command line that does not parse to DecodeOptions records a failure here; std::get then
  // throws, which ends the test.
  cli::DecodeOptions Options(std::vector<std::string> arguments) const {
    const auto parsed = cli::ParseCommandLine(arguments);
    EXPECT_TRUE(std::holds_alternative<cli::DecodeOptions>(parsed));
    return std::get<cli::DecodeOptions>(parsed);
  }
  // Runs the prediction in-process with dir_ as the first place searched for conf.ini, out_ and
  // messages_ as its two streams, the same '.' the expected tables below are built with, and the
  // clock's epoch as a fixed time point.
  int Run(const cli::DecodeOptions& options) {
    const ConfigPlaces places{dir_.string(), ""};
    return cli::RunPassPrediction(options, '.', out_.File(), messages_.File(), nullptr, places,
                                  std::chrono::system_clock::time_point{});
  }
  Capture out_;
  Capture messages_;
};

// conf.ini gives the place, the lowest elevation, the satellite and the TLE file beside it;
// the table holds what the core predicts for them.
TEST_F(PredictTest, TakesTheStationAndSatelliteFromConfIni) {
  // conf.ini uses CRLF endings and blanks around one '=', and its NORAD names the second set in
  // the file, so all of these have to be read right for the table to match.
  WriteText("stations.tle", std::string(kMolniya) + kCbers);
  WriteText("conf.ini",
            "STATION=Longyearbyen\r\nLATITUDE = 78.23\r\nLONGITUDE=15.41\r\nALTITUDE=450\r\n"
            "MIN_ELEVATION=5\r\nNORAD=28057\r\nTLE=stations.tle\r\n");
  // --quiet must leave messages_ empty while out_ still gets the text table.
  const int status = Run(Options(
      {"--predict", "4", "--from", "2006-06-27", "--csv", PathOf("passes.csv"), "--quiet"}));
  ASSERT_EQ(status, 0) << messages_.Text();
  EXPECT_EQ(messages_.Text(), "");

  // The expected table comes from the orbit core itself with the same settings, so what is checked
  // is that the settings reach it, not the orbit arithmetic.
  const orbit::ElementSet set = orbit::ParseElementText(kCbers).sets.at(0);
  orbit::Sgp4Propagator propagator(set.elements);
  orbit::PassSearchRequest request;
  request.fromUnixSeconds = 1151366400.0;  // 2006-06-27 00:00:00
  // The span is 30 days (30 × 86400 s) from midnight; maxPasses matches --predict 4 and
  // minElevationDeg the conf.ini MIN_ELEVATION.
  request.untilUnixSeconds = request.fromUnixSeconds + 30 * 86400.0;
  request.maxPasses = 4;
  request.minElevationDeg = 5.0;
  const orbit::PassSearch expected =
      orbit::PredictPasses(propagator, set.epochUnixSeconds, {78.23, 15.41, 450.0}, request);
  ASSERT_EQ(expected.passes.size(), 4u);
  // The CSV file gets the table lines and standard output the text lines, each under its own
  // header.
  std::string table = PassTableHeader(false);
  std::string lines = PassTextHeader(false) + "\n";
  for (const orbit::PredictedPass& pass : expected.passes) {
    table += PassTableLine(pass, nullptr, '.');
    lines += PassTextLine(pass, nullptr) + "\n";
  }
  EXPECT_EQ(Read("passes.csv"), table);
  EXPECT_EQ(out_.Text(), lines);
}

TEST_F(PredictTest, CommandLineWinsOverConfIni) {
  WriteText("stations.tle", std::string(kMolniya) + kCbers);
  // conf.ini names the other satellite and a place at 0,0; the message must show CBERS 2 and the
  // command-line place, so each option has replaced its setting.
  WriteText("conf.ini", "LATITUDE=0\nLONGITUDE=0\nNORAD=8195\n");
  ASSERT_EQ(Run(Options({"--predict", "1", "--tle", PathOf("stations.tle"), "--norad", "28057",
                         "--location", "78.23,15.41,450", "--from", "2006-06-27"})),
            0)
      << messages_.Text();
  EXPECT_NE(messages_.Text().find("1 pass of CBERS 2 (28057) over 78.2300,15.4100,450 m"),
            std::string::npos)
      << messages_.Text();
}

// One unreadable conf.ini and the text expected right after the file's path in the message; name
// becomes the test's suffix.
struct ConfigProblemCase {
  const char* name;
  const char* conf;
  const char* message;
};

class PredictConfigProblems : public PredictTest,
                              public ::testing::WithParamInterface<ConfigProblemCase> {};

// A setting that does not read stops the run, named by file and line; nothing is written.
TEST_P(PredictConfigProblems, AreNamedByFileAndLine) {
  WriteText("stations.tle", kCbers);
  WriteText("conf.ini", GetParam().conf);
  const int status =
      Run(Options({"--predict", "--tle", PathOf("stations.tle"), "--csv", PathOf("passes.csv")}));
  // Status 2, as for a wrong command line, and neither the CSV nor standard output receives
  // anything.
  EXPECT_EQ(status, 2);
  EXPECT_NE(messages_.Text().find(PathOf("conf.ini") + GetParam().message), std::string::npos)
      << messages_.Text();
  EXPECT_FALSE(Exists("passes.csv"));
  EXPECT_EQ(out_.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PredictConfigProblems,
    ::testing::Values(
        ConfigProblemCase{"LatitudePastThePole", "# station\nLONGITUDE=10\nLATITUDE=91\n",
                          ":3: LATITUDE takes degrees from -90 to 90, not \"91\""},
        ConfigProblemCase{"DecimalComma", "LATITUDE=52,5\nLONGITUDE=13\n",
                          ":1: LATITUDE takes degrees from -90 to 90, not \"52,5\""},
        ConfigProblemCase{"MinElevationWord", "LATITUDE=52\nLONGITUDE=13\nMIN_ELEVATION=low\n",
                          ":3: MIN_ELEVATION takes degrees from 0 to 89, not \"low\""},
        ConfigProblemCase{"NoradNotANumber", "LATITUDE=52\r\nLONGITUDE=13\r\nNORAD=ISS\r\n",
                          ":3: NORAD takes a catalogue number from 1 to 339999, not \"ISS\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PredictTest, WithoutAPlaceSaysWhereToGiveOne) {
  WriteText("stations.tle", kCbers);
  // No conf.ini is written and no --location given, so the run has no place and stops with status
  // 2.
  EXPECT_EQ(Run(Options({"--predict", "--tle", PathOf("stations.tle")})), 2);
  EXPECT_NE(messages_.Text().find("--location LAT,LON[,ALT] or LATITUDE and LONGITUDE"),
            std::string::npos)
      << messages_.Text();
}

TEST_F(PredictTest, SeveralSatellitesNeedTheOneChosen) {
  WriteText("stations.tle", std::string(kMolniya) + kCbers);
  // Status 1, not the 2 of a bad command line: the options parse, but the file cannot answer them
  // without a chosen satellite.
  EXPECT_EQ(Run(Options({"--predict", "--tle", PathOf("stations.tle"), "--location", "52,13"})), 1);
  EXPECT_NE(messages_.Text().find("holds several satellites: choose one with --norad or NORAD"),
            std::string::npos)
      << messages_.Text();
  // messages_ still holds the first run's text, and the search below finds the second message
  // among both; 25544 is in neither set of the file.
  EXPECT_EQ(Run(Options({"--predict", "--tle", PathOf("stations.tle"), "--location", "52,13",
                         "--norad", "25544"})),
            1);
  EXPECT_NE(messages_.Text().find("holds no usable element set of satellite 25544"),
            std::string::npos);
}

// A bad set is named by file and line and skipped; the satellite asked for is still predicted.
TEST_F(PredictTest, ABadSetElsewhereInTheFileIsReportedAndSkipped) {
  std::string damaged = kMolniya;
  // find locates the first character of 64.1586 in the second numbered line, and changing it from
  // 6 to 9 breaks that line's checksum; the line is the file's third, hence ":3:" below.
  damaged[damaged.find("64.1586")] = '9';  // the checksum no longer matches
  WriteText("stations.tle", damaged + kCbers);
  const int status = Run(Options({"--predict", "2", "--tle", PathOf("stations.tle"), "--norad",
                                  "28057", "--location", "78.23,15.41", "--from", "2006-06-27"}));
  // Status stays 0 and two passes of the requested satellite are still found: the damaged set is
  // only reported.
  EXPECT_EQ(status, 0) << messages_.Text();
  EXPECT_NE(messages_.Text().find(PathOf("stations.tle") + ":3: checksum"), std::string::npos)
      << messages_.Text();
  EXPECT_NE(messages_.Text().find("2 passes of CBERS 2"), std::string::npos);
}

TEST_F(PredictTest, AnOldSetIsUsedWithAWarningOfItsAge) {
  WriteText("stations.tle", kCbers);
  const int status = Run(Options({"--predict", "1", "--tle", PathOf("stations.tle"), "--location",
                                  "78.23,15.41", "--from", "2006-07-20"}));
  EXPECT_EQ(status, 0);
  // Epoch 2006-06-26 18:52; the first pass after 20 July 00:00 is some 23.2 days later.
  EXPECT_NE(messages_.Text().find("Warning: the element set of CBERS 2 (28057) (epoch "
                                  "2006-06-26 18:52:04) is 23.2 days old at 2006-07-20"),
            std::string::npos)
      << messages_.Text();
  // The old set is still used: status 0 and the pass, dated 2006-07-20, reaches out_.
  EXPECT_NE(out_.Text().find("2006-07-20"), std::string::npos);
}

// Looking back, as when checking last month's passes, the age counts before the epoch too.
TEST_F(PredictTest, ASetNewerThanThePassesIsWarnedOfToo) {
  WriteText("stations.tle", kCbers);
  // The span ends on 2006-06-30, so passes before the 26 June epoch are predicted, and their
  // distance from it is reported as days in the future.
  const int status = Run(Options({"--predict", "1", "--tle", PathOf("stations.tle"), "--location",
                                  "78.23,15.41", "--from", "2006-06-01", "--to", "2006-06-30"}));
  EXPECT_EQ(status, 0);
  EXPECT_NE(messages_.Text().find("days in the future at 2006-06-01"), std::string::npos)
      << messages_.Text();
}

TEST_F(PredictTest, ASpanWithoutPassesIsSaidSo) {
  WriteText("stations.tle", kCbers);
  // Over six hours at a minimum of 89 degrees no pass is found; that ends with status 0 and a
  // message, not an error.
  const int status = Run(
      Options({"--predict", "--tle", PathOf("stations.tle"), "--location", "-10,20",
               "--min-elevation", "89", "--from", "2006-06-27", "--to", "2006-06-27 06:00:00"}));
  EXPECT_EQ(status, 0);
  // The message shows the place with four decimals and the missing altitude as 0 m, the elevation
  // with one decimal, and both ends of the span.
  EXPECT_NE(messages_.Text().find("does not rise above 89.0 degrees at -10.0000,20.0000,0 m from "
                                  "2006-06-27 00:00:00 to 2006-06-27 06:00:00"),
            std::string::npos)
      << messages_.Text();
  EXPECT_EQ(out_.Text(), "");
}

// The TLE file is an input: an output onto it is refused, through the built program too.
TEST_F(PredictTest, NeverWritesOverTheTleFile) {
  WriteText("stations.tle", kCbers);
  // RunDecoder starts the built program with XDG_CONFIG_HOME pointed at the scratch directory;
  // --csv names the TLE file itself.
  const CliRun run = RunDecoder({"--predict", "--tle", PathOf("stations.tle"), "--location",
                                 "52,13", "--csv", PathOf("stations.tle")},
                                {{"XDG_CONFIG_HOME", dir_.string()}});
  // Refused with status 2 before anything is written: the file still holds exactly kCbers.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("is the same file as the TLE file"), std::string::npos) << run.err;
  EXPECT_EQ(Read("stations.tle"), kCbers);
}

}  // namespace
}  // namespace quorvane::testing
