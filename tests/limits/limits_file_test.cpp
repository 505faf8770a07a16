/*
 * Checks ParseLimitsText and ReadLimitsFile, which turn a limits file into the active LimitSet
 * plus a list of errors, and LimitsFileBeside, which places that file. A good file yields one
 * ChannelLimits per channel that has an entry, indexed by catalogue number and empty elsewhere. A
 * bad file yields one "file:line: reason" error per wrong line and a set that checks nothing, so
 * one mistake refuses the whole file.
 */
#include "limits/limits_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "limits/limits_location.h"
#include "support/case_names.h"
#include "support/scratch_folder.h"
#include "telemetry/channel_names.h"

namespace quorvane {
namespace {

// Dereferences both the channel lookup and the stored entry, so it serves only channels the test
// knows have an entry.
const ChannelLimits& EntryOf(const LimitSet& limits, const char* name) {
  return *limits.channels.at(static_cast<std::size_t>(*FindChannelByName(name)));
}

TEST(LimitsFile, ReadsTheOperatorsExample) {
  // The text mixes CRLF, lone CR and LF line ends, has a trailing # comment, a tab before a set
  // header and a '#' inside a channel name, and all of it must read. active = default keeps the
  // thermal-vacuum voltage of 6000..8800 out of the result.
  const LimitsFileResult result = ParseLimitsText(
      "# Quorvane limits\r\n"
      "active = default\r\n"
      "\r\n"
      "[default]\r\n"
      "long:Battery Voltage = red 6500..8600, yellow 7000..8400, persistence 2\r\n"
      "long:Curr UHF = yellow ..400, red ..600   # the transmitter\r\n"
      "long:Pow SW UHF = yellow False\r"
      "short:Battery Mode = red SAFE UNDER, yellow INIT FULL\n"
      "long:Solar +X Temp = red -40..+85.5, disabled\n"
      "long:Attitude Status #2 = red ..0\n"
      "\t[thermal-vacuum]\n"
      "long:Battery Voltage = red 6000..8800\n",
      "limits.conf");
  ASSERT_TRUE(result.ok()) << result.errors.front();
  EXPECT_EQ(result.limits.name, "default");
  const ChannelLimits& voltage = EntryOf(result.limits, "long:Battery Voltage");
  EXPECT_EQ(voltage.red->low, 6500);
  EXPECT_EQ(voltage.red->high, 8600);
  EXPECT_EQ(voltage.yellow->low, 7000);
  EXPECT_EQ(voltage.yellow->high, 8400);
  EXPECT_EQ(voltage.persistence, 2);
  const ChannelLimits& current = EntryOf(result.limits, "long:Curr UHF");
  // An open-ended range leaves its missing side empty, so ..400 has no low bound.
  EXPECT_FALSE(current.yellow->low);
  EXPECT_EQ(current.red->high, 600);
  EXPECT_EQ(EntryOf(result.limits, "long:Pow SW UHF").yellowValues,
            std::vector<std::string>{"False"});
  const ChannelLimits& mode = EntryOf(result.limits, "short:Battery Mode");
  EXPECT_EQ(mode.redValues, (std::vector<std::string>{"SAFE", "UNDER"}));
  EXPECT_EQ(mode.yellowValues, (std::vector<std::string>{"INIT", "FULL"}));
  const ChannelLimits& temperature = EntryOf(result.limits, "long:Solar +X Temp");
  EXPECT_TRUE(temperature.disabled);
  EXPECT_EQ(temperature.red->high, 85.5);
  // A disabled entry keeps its bounds, but Checked gives nullptr for it.
  EXPECT_EQ(result.limits.Checked(*FindChannelByName("long:Solar +X Temp")), nullptr);
  EXPECT_EQ(EntryOf(result.limits, "long:Attitude Status #2").red->high, 0);
  EXPECT_FALSE(result.limits.channels[0]);
}

TEST(LimitsFile, NumbersKeepEveryDigit) {
  const LimitsFileResult result =
      ParseLimitsText("[default]\nlong:Curr UHF = red ..400.0000000001\n", "limits.conf");
  ASSERT_TRUE(result.ok());
  // The bound must equal the double literal exactly, so no rounding to a few decimals may happen
  // while reading it.
  EXPECT_EQ(EntryOf(result.limits, "long:Curr UHF").red->high, 400.0000000001);
}

struct BadFile {
  const char* name;
  const char* text;
  const char* error;
};

// Every message names file and line except NoDefaultSet, which has no active = line to point at
// when the default set is missing. DecimalComma shows that a comma always ends a clause, so
// "..600,5" reads as a bound of 600 and a stray clause "5". For YellowOnTheFarSideOfAOneSidedRed,
// red ..600 makes everything above 600 red, so a yellow low bound of 700 falls in red.
const BadFile kBadFiles[] = {
    {"UnknownChannel", "[default]\nlong:Curr VHF = red ..600\n",
     "limits.conf:2: unknown channel \"long:Curr VHF\" (quorvane-decode --list-channels names "
     "every channel)"},
    {"YellowLowOutsideRed",
     "[default]\n\nlong:Battery Voltage = red 6500..8600, yellow 6000..8400\n",
     "limits.conf:3: the yellow bound 6000 of \"long:Battery Voltage\" lies outside its red range"},
    {"YellowHighOutsideRed", "[default]\nlong:Curr UHF = red ..600, yellow ..600.5\n",
     "limits.conf:2: the yellow bound 600.5 of \"long:Curr UHF\" lies outside its red range"},
    {"YellowOnTheFarSideOfAOneSidedRed", "[default]\nlong:Curr UHF = red ..600, yellow 700..\n",
     "limits.conf:2: the yellow bound 700 of \"long:Curr UHF\" lies outside its red range"},
    {"NumberThatDoesNotRead", "[default]\nlong:Curr UHF = red ..6OO\n",
     "limits.conf:2: the number \"6OO\" does not read (numbers are written as 7000 or -12.5, with "
     "a \".\")"},
    {"DecimalComma", "[default]\nlong:Curr UHF = red ..600,5\n",
     "limits.conf:2: the clause \"5\" does not read: expected red, yellow, persistence N or "
     "disabled"},
    {"InfiniteBound", "[default]\nlong:Curr UHF = red ..inf\n",
     "limits.conf:2: the number \"inf\" does not read (numbers are written as 7000 or -12.5, with "
     "a \".\")"},
    {"RangeBackwards", "[default]\nlong:Curr UHF = red 600..100\n",
     "limits.conf:2: the range \"600..100\" of \"long:Curr UHF\" ends below its start"},
    {"RangeWithoutBounds", "[default]\nlong:Curr UHF = red ..\n",
     "limits.conf:2: the range \"..\" of \"long:Curr UHF\" has no bound"},
    {"UnknownActiveSet", "active = tvac\n[default]\nlong:Curr UHF = red ..600\n",
     "limits.conf:1: the active set [tvac] is not in the file"},
    {"NoDefaultSet", "[thermal-vacuum]\nlong:Curr UHF = red ..600\n",
     "limits.conf: the active set [default] is not in the file"},
    {"ValuesOnANumberChannel", "[default]\nlong:Curr UHF = red HIGH\n",
     "limits.conf:2: \"long:Curr UHF\" is a number: give a range LOW..HIGH, not \"HIGH\""},
    {"RangeOnAFlagChannel", "[default]\nlong:Pow SW UHF = red 0..1\n",
     "limits.conf:2: \"long:Pow SW UHF\" shows texts (True False): give values, not a range"},
    {"TextTheChannelNeverShows", "[default]\nshort:Battery Mode = red SAFE LOW\n",
     "limits.conf:2: \"LOW\" is not a text of \"short:Battery Mode\", which shows INIT UNDER SAFE "
     "NOM FULL"},
    {"TextInBothColours", "[default]\nshort:Battery Mode = red SAFE, yellow SAFE\n",
     "limits.conf:2: \"SAFE\" is both red and yellow for \"short:Battery Mode\""},
    {"ColourTwice", "[default]\nlong:Curr UHF = red ..600, red ..700\n",
     "limits.conf:2: red is given twice for \"long:Curr UHF\""},
    {"PersistenceZero", "[default]\nlong:Curr UHF = red ..600, persistence 0\n",
     "limits.conf:2: persistence takes a count from 1 to 100000, not \"0\""},
    {"PersistenceNotACount", "[default]\nlong:Curr UHF = red ..600, persistence two\n",
     "limits.conf:2: persistence takes a count from 1 to 100000, not \"two\""},
    {"OnlyPersistence", "[default]\nlong:Curr UHF = persistence 2\n",
     "limits.conf:2: the entry of \"long:Curr UHF\" has no red or yellow clause"},
    {"ChannelTwiceInASet", "[default]\nlong:Curr UHF = red ..600\nlong:Curr UHF = red ..700\n",
     "limits.conf:3: \"long:Curr UHF\" has an entry in this set already, on line 2"},
    {"SetNamedTwice", "[default]\n[default]\n",
     "limits.conf:2: the set [default] is already named on line 1"},
    {"EntryBeforeAnySet", "long:Curr UHF = red ..600\n[default]\n",
     "limits.conf:1: before the first [SET] only active = SET may stand, not \"long:Curr UHF = "
     "red ..600\""},
    {"LineWithoutEquals", "[default]\nlong:Curr UHF red ..600\n",
     "limits.conf:2: expected CHANNEL = CLAUSES, [SET] or active = SET, not \"long:Curr UHF red "
     "..600\""},
    {"SetWithoutName", "[]\n", "limits.conf:1: a set is named as [NAME], not \"[]\""},
};

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, AreRefusedWholeNamingFileLineAndReason) {
  const BadFile& c = GetParam();
  const LimitsFileResult result = ParseLimitsText(c.text, "limits.conf");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.errors.front(), c.error);
  // None of a refused file's good entries may survive into the returned set.
  EXPECT_FALSE(result.limits.ChecksAnything());
}

INSTANTIATE_TEST_SUITE_P(Limits, BadFiles, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return testing::CaseName(info.param.name); });

TEST(LimitsFile, NamesEveryWrongLineAndNoneOfTheGoodOnes) {
  const LimitsFileResult result = ParseLimitsText(
      "[default]\nlong:Curr UHF = red ..600\nlong:Nothing = red ..1\nlong:Curr Boom = red x..\n",
      "limits.conf");
  ASSERT_EQ(result.errors.size(), 2U);
  EXPECT_TRUE(result.errors[0].starts_with("limits.conf:3: unknown channel")) << result.errors[0];
  EXPECT_TRUE(result.errors[1].starts_with("limits.conf:4: the number \"x\"")) << result.errors[1];
}

class LimitsFileOnDisk : public testing::ScratchFolderTest {
 protected:
  std::string Path(const char* name) const { return (folder_ / name).string(); }
};

TEST_F(LimitsFileOnDisk, RefusesFilesThatCannotBeReadOrAreTooLarge) {
  const std::string missing = Path("missing.conf");
  // A file that cannot be opened gives one error naming the path, with no line number.
  EXPECT_EQ(ReadLimitsFile(missing).errors, std::vector<std::string>{missing + ": cannot be read"});

  const std::string large = Path("large.conf");
  // The header and the final newline put the file 11 bytes past kMaxLimitsFileBytes, while its
  // body is a single comment line, so the file can be refused only for its size.
  std::ofstream(large) << "[default]\n" << std::string(kMaxLimitsFileBytes, '#') << "\n";
  const LimitsFileResult result = ReadLimitsFile(large);
  ASSERT_EQ(result.errors.size(), 1U);
  EXPECT_EQ(result.errors[0], large + ": larger than 1048576 bytes, which no limits file needs");

  const std::string good = Path("good.conf");
  std::ofstream(good) << "[default]\nlong:Curr UHF = red ..600\n";
  EXPECT_TRUE(ReadLimitsFile(good).limits.ChecksAnything());
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// No name or an empty one means limits.conf in conf.ini's folder. A relative name is resolved
// against that folder, and an absolute one is kept as given.
TEST(LimitsLocation, BesideConfIniUnlessItNamesAnother) {
  EXPECT_EQ(LimitsFileBeside("/opt/q/conf.ini", std::nullopt), "/opt/q/limits.conf");
  EXPECT_EQ(LimitsFileBeside("/opt/q/conf.ini", ""), "/opt/q/limits.conf");
  EXPECT_EQ(LimitsFileBeside("/opt/q/conf.ini", "tvac/limits.conf"), "/opt/q/tvac/limits.conf");
  EXPECT_EQ(LimitsFileBeside("/opt/q/conf.ini", "/srv/mission.conf"), "/srv/mission.conf");
}

}  // namespace
}  // namespace quorvane
