/*
 * Drives ParseConfigText through two tables of cases and checks ReadConfigFile on a missing file.
 * Each case pairs a configuration text with the settings expected from it, and an expected
 * std::nullopt means the key must stay unset. Together the cases show the accepted syntax: keys
 * match in any letter case, spaces around the equals sign are dropped, only the first equals sign
 * separates, and a later line overrides an earlier one. They also show that CR, LF or CR LF each
 * end a line, and that a rejected value leaves the setting as it was.
 */
#include "commands/config_file.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Expected values; nullopt means the parser must leave the setting unset, not merely give it an
// empty value.
struct ConfigCase {
  const char* name;
  const char* text;
  std::optional<std::string> imagePath;
  std::optional<bool> screenshot;
};

class ConfigFileTest : public ::testing::TestWithParam<ConfigCase> {};

// Optionals are compared whole, so setting a key the case expects unset fails as well. The Lines
// cases show that only "yes" in any letter case turns the screenshot button on; an empty value or
// "yes please" gives false rather than unset.
TEST_P(ConfigFileTest, AppliesTheLinesItUnderstands) {
  const ConfigSettings settings = ParseConfigText(GetParam().text);
  EXPECT_EQ(settings.imagePath, GetParam().imagePath);
  EXPECT_EQ(settings.showScreenshotButton, GetParam().screenshot);
}

// The last argument names each instance after its case, so every name must be unique and made of
// letters, digits or underscores.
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

// Expected reception settings, with nullopt again meaning unset.
struct ReceptionConfigCase {
  const char* name;
  const char* text;
  std::optional<std::string> host;
  std::optional<int> port;
  std::optional<std::string> recordPath;
};

class ReceptionConfigTest : public ::testing::TestWithParam<ReceptionConfigCase> {};

// The port cases show that only 1 to 65535 written as plain digits is accepted. For example,
// "TNC_PORT=8001" then "TNC_PORT=-1" still gives 8001.
TEST_P(ReceptionConfigTest, GivesTheReceptionDefaults) {
  const ConfigSettings settings = ParseConfigText(GetParam().text);
  EXPECT_EQ(settings.tncHost, GetParam().host);
  EXPECT_EQ(settings.tncPort, GetParam().port);
  EXPECT_EQ(settings.recordPath, GetParam().recordPath);
  // The reception keys leave the others alone.
  EXPECT_FALSE(settings.imagePath);
  EXPECT_FALSE(settings.showScreenshotButton);
}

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

// The directory does not exist, so the read cannot succeed; the result is settings with nothing
// set rather than an error.
TEST(ConfigFile, MissingFileGivesNoSettings) {
  const ConfigSettings settings = ReadConfigFile("/nonexistent-dir/conf.ini");
  EXPECT_FALSE(settings.imagePath);
  EXPECT_FALSE(settings.showScreenshotButton);
}

}  // namespace
}  // namespace quorvane
