/*
 * Tests ParseConfigText, which turns KEY=value text into a ConfigSettings of optional fields, and
 * ChooseConfigFile, which picks the folder conf.ini is read from. Keys match in any case, the
 * first '=' splits key from value, and CR, LF or CR LF each end a line. A later line for a key
 * replaces an earlier one. Unknown keys and lines without '=' change nothing. Numeric values that
 * do not read are recorded as problems with their 1-based line number, and the earlier value
 * stays.
 */
#include "formats/config_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "formats/config_places.h"

namespace quorvane {
namespace {

// One row: the text to parse and the image path and screenshot flag it must give, where nullopt
// means the key stays unset.
struct ConfigCase {
  const char* name;
  const char* text;
  std::optional<std::string> imagePath;
  std::optional<bool> screenshot;
};

class ConfigFileTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigFileTest, AppliesTheLinesItUnderstands) {
  const ConfigSettings settings = ParseConfigText(GetParam().text);
  EXPECT_EQ(settings.imagePath, GetParam().imagePath);
  EXPECT_EQ(settings.showScreenshotButton, GetParam().screenshot);
}

// SCREENSHOT is true only for "yes" in any case; any other value, even an empty one or "yes
// please", gives false rather than unset. A line with '#' in the first column is a comment. "
// #IMAGE_PATH" and " # x" set nothing either. A tab before '=' leaves the key unmatched. The value
// keeps its case and any later '='.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigFileTest,
    ::testing::Values(
        ConfigCase{"Empty", "", std::nullopt, std::nullopt},
        ConfigCase{"Example", "# shots\r\nIMAGE_PATH = /data/Shots/\r\nscreenshot = yes\r\n",
                   "/data/Shots/", true},
        ConfigCase{"YesInAnyCase", "SCREENSHOT=Yes", std::nullopt, true},
        ConfigCase{"No", "SCREENSHOT=no", std::nullopt, false},
        ConfigCase{"EmptyValueHides", "SCREENSHOT=", std::nullopt, false},
        ConfigCase{"OtherTextHides", "SCREENSHOT = yes please", std::nullopt, false},
        ConfigCase{"CommentOnlyInFirstColumn", " #IMAGE_PATH=/a/\n#IMAGE_PATH=/b/", std::nullopt,
                   std::nullopt},
        ConfigCase{"BlankHashWithEqualsIsNoKey", " # x = 1\nIMAGE_PATH=/c/", "/c/", std::nullopt},
        ConfigCase{"TabBeforeEqualsMatchesNothing", "IMAGE_PATH\t= /d/", std::nullopt,
                   std::nullopt},
        ConfigCase{"OnlyFirstEqualsSeparates", "image_path = c:\\a=b\\", "c:\\a=b\\", std::nullopt},
        ConfigCase{"LastLineWins", "IMAGE_PATH=/one/\r\nIMAGE_PATH=/two/", "/two/", std::nullopt},
        ConfigCase{"LineWithoutEqualsChangesNothing", "IMAGE_PATH=/one/\nIMAGE_PATH\n", "/one/",
                   std::nullopt},
        ConfigCase{"LoneCrEndsLines", "IMAGE_PATH=/cr/\rSCREENSHOT=YES", "/cr/", true},
        ConfigCase{"UnknownKeyIgnored", "COLOR=red", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One row: the text and the TNC host, TNC port and record path it must give.
struct ReceptionConfigCase {
  const char* name;
  const char* text;
  std::optional<std::string> host;
  std::optional<int> port;
  std::optional<std::string> recordPath;
};

class ReceptionConfigTest : public ::testing::TestWithParam<ReceptionConfigCase> {};

TEST_P(ReceptionConfigTest, GivesTheReceptionDefaults) {
  const ConfigSettings settings = ParseConfigText(GetParam().text);
  EXPECT_EQ(settings.tncHost, GetParam().host);
  EXPECT_EQ(settings.tncPort, GetParam().port);
  EXPECT_EQ(settings.recordPath, GetParam().recordPath);
  // The reception keys leave the others alone.
  EXPECT_FALSE(settings.imagePath);
  EXPECT_FALSE(settings.showScreenshotButton);
}

// TNC_PORT is taken only as a whole number from 1 to 65535. For example, 0, 65536, "8001x" and -1
// are dropped, and as BadPortKeepsEarlierOne shows, an earlier 8001 then survives.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReceptionConfigTest,
    ::testing::Values(ReceptionConfigCase{"AllThree",
                                          "TNC_HOST = GroundStation.local\r\ntnc_port=8100\r\n"
                                          "Record_Path = /data/Passes/\r\n",
                                          "GroundStation.local", 8100, "/data/Passes/"},
                      ReceptionConfigCase{"PortBounds", "TNC_PORT=65535", std::nullopt, 65535,
                                          std::nullopt},
                      ReceptionConfigCase{"PortZeroIgnored", "TNC_PORT=0", std::nullopt,
                                          std::nullopt, std::nullopt},
                      ReceptionConfigCase{"PortTooLargeIgnored", "TNC_PORT=65536", std::nullopt,
                                          std::nullopt, std::nullopt},
                      ReceptionConfigCase{"PortWithTextIgnored", "TNC_PORT=8001x", std::nullopt,
                                          std::nullopt, std::nullopt},
                      ReceptionConfigCase{"BadPortKeepsEarlierOne", "TNC_PORT=8001\nTNC_PORT=-1",
                                          std::nullopt, 8001, std::nullopt},
                      ReceptionConfigCase{"LastHostWins", "TNC_HOST=a\rTNC_HOST=b", "b",
                                          std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The STATION value keeps its case and loses the trailing space before CR LF. Only the key STATION
// counts, so STATION_NAME sets nothing.
TEST(ConfigFile, StationKeepsCaseAndLastLineWins) {
  const ConfigSettings settings =
      ParseConfigText("station = Old\nSTATION = Station_7-JO62 \r\nTNC_PORT=8001");
  EXPECT_EQ(settings.station, "Station_7-JO62");
  EXPECT_EQ(settings.tncPort, 8001);
  EXPECT_FALSE(ParseConfigText("STATION_NAME = x").station);
}

// The key matches in any case, but the path after it is kept exactly as written.
TEST(ConfigFile, LimitsKeepsTheCaseOfItsPath) {
  EXPECT_EQ(ParseConfigText("limits = TVac/Limits.conf\r\n").limitsPath, "TVac/Limits.conf");
  EXPECT_FALSE(ParseConfigText("LIMITS_FILE = x").limitsPath);
}

// A file that cannot be opened gives settings with every field unset instead of failing.
TEST(ConfigFile, MissingFileGivesNoSettings) {
  const ConfigSettings settings = ReadConfigFile("/nonexistent-dir/conf.ini");
  EXPECT_FALSE(settings.imagePath);
  EXPECT_FALSE(settings.showScreenshotButton);
}

// The pass prediction settings: numbers with ".", each in its range; a value that does not
// read leaves the earlier one and is kept with its line.
TEST(PassPredictionConfig, ReadsThePlaceTheSatelliteAndTheLowestElevation) {
  // Signs are read: "+151.21" gives 151.21, and a negative altitude is accepted.
  const ConfigSettings settings = ParseConfigText(
      "LATITUDE = -33.87\r\nlongitude=+151.21\r\nALTITUDE=-12.5\r\nMIN_ELEVATION=7.5\r\n"
      "NORAD=25544\r\nTLE = Data/Stations.tle\r\n");
  EXPECT_EQ(settings.latitudeDeg, -33.87);
  EXPECT_EQ(settings.longitudeDeg, 151.21);
  EXPECT_EQ(settings.altitudeM, -12.5);
  EXPECT_EQ(settings.minElevationDeg, 7.5);
  EXPECT_EQ(settings.noradNumber, 25544);
  EXPECT_EQ(settings.tlePath, "Data/Stations.tle");
  EXPECT_TRUE(settings.problems.empty());
}

TEST(PassPredictionConfig, KeepsEachValueThatDoesNotReadWithItsLine) {
  const ConfigSettings settings = ParseConfigText(
      "LATITUDE=48.1\nLATITUDE=90.5\n# LATITUDE=x\nLONGITUDE=11,6\nALTITUDE=\n"
      "MIN_ELEVATION=90\nNORAD=0\nNORAD=12a\nLONGITUDE=nan\n");
  EXPECT_EQ(settings.latitudeDeg, 48.1);
  EXPECT_FALSE(settings.longitudeDeg);
  EXPECT_FALSE(settings.altitudeM);
  EXPECT_FALSE(settings.minElevationDeg);
  EXPECT_FALSE(settings.noradNumber);
  std::vector<int> lines;
  for (const ConfigSettings::Problem& problem : settings.problems) {
    lines.push_back(problem.lineNumber);
  }
  EXPECT_EQ(lines, (std::vector<int>{2, 4, 5, 6, 7, 8, 9}));
  ASSERT_FALSE(settings.problems.empty());
  // The reason names the key, its range and the rejected text in quotes.
  EXPECT_EQ(settings.problems[0].reason, "LATITUDE takes degrees from -90 to 90, not \"90.5\"");
}

// One row: which of the two conf.ini files exist, whether a user folder is passed, and which path
// must be chosen.
struct ChoiceCase {
  const char* name;
  bool besideProgram;  // a conf.ini exists beside the program
  bool inUserFolder;   // a conf.ini exists in the user's configuration folder
  bool userFolderKnown;
  const char* chosen;  // "program" or "user"
};

class ChooseConfigFileTest : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  // Each case gets its own folder named after the case and the process id. The two files only need
  // to exist, because only the chosen path is compared.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("quorvane-conf-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "program");
    std::filesystem::create_directories(root_ / "user");
    if (GetParam().besideProgram) std::ofstream(root_ / "program" / "conf.ini") << "SCREENSHOT=no";
    if (GetParam().inUserFolder) std::ofstream(root_ / "user" / "conf.ini") << "SCREENSHOT=yes";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

TEST_P(ChooseConfigFileTest, BesideTheProgramFirstThenTheUsersFolder) {
  const std::string beside = (root_ / "program" / "conf.ini").string();
  // When userFolderKnown is false, an empty user folder is passed.
  const std::string userFolder = GetParam().userFolderKnown ? (root_ / "user").string() : "";
  const std::string expected =
      std::string(GetParam().chosen) == "program" ? beside : (root_ / "user" / "conf.ini").string();
  EXPECT_EQ(ChooseConfigFile(ConfigPlacesFor((root_ / "program").string(), userFolder), "conf.ini"),
            expected);
}

// NoUserFolder shows that without a user folder the path beside the program is returned even
// though no file is there.
INSTANTIATE_TEST_SUITE_P(
    Places, ChooseConfigFileTest,
    ::testing::Values(ChoiceCase{"OnlyBesideProgram", true, false, true, "program"},
                      ChoiceCase{"BothBesideProgramWins", true, true, true, "program"},
                      ChoiceCase{"OnlyInUserFolder", false, true, true, "user"},
                      // Neither: the user's file is named; reading it then gives no settings.
                      ChoiceCase{"Neither", false, false, true, "user"},
                      ChoiceCase{"NoUserFolder", false, true, false, "program"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
