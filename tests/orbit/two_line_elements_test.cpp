/*
 * Checks the two-line element reader through three entry points: ParseElementText turns whole text
 * into sets and problems, ParseElementLines parses one pair of lines under a checksum rule, and
 * ReadElementFile reports a failure text for a path it cannot read. Two element sets serve as
 * fixtures, one near-circular and one highly eccentric. Edited changes columns of a fixture and
 * repairs the checksum, so only the intended field is wrong, while WithChecksum breaks just the
 * checksum. Each BadSets case puts a good titled set after the bad text, so every case also shows
 * that reading resumes after a skipped set.
 */
#include "orbit/two_line_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "orbit/orbit_math.h"

namespace quorvane::orbit {
namespace {

constexpr const char* kCbersLine1 =
    "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836";
constexpr const char* kCbersLine2 =
    "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550";
// The bad-set cases append this set as the good one that must still be read; its drag term has a
// negative exponent digit.
constexpr const char* kMolniyaLine1 =
    "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813";
constexpr const char* kMolniyaLine2 =
    "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656";

// The end goes after every line, the last one included: Lines({"a", "b"}) gives "a\nb\n" by
// default.
std::string Lines(std::initializer_list<std::string> lines, const char* end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// A line with one column replaced and its checksum made right again.
std::string Edited(std::string line, int column, std::string_view text) {
  // Columns are 1-based, so column 3 is index 2; exactly text.size() characters are overwritten
  // and the line keeps its length.
  line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  // Index 68 is column 69; recomputing it here makes the parser reject the edited field rather
  // than the checksum.
  line[68] = static_cast<char>('0' + LineChecksum(line));
  return line;
}

// The expectations fix the units: angles in radians, and mean motion in radians per minute, so
// 14.35478080 revolutions per day becomes 14.35478080 × 2π / 1440.
TEST(TwoLineElements, ReadsEveryFieldInTheModelsUnits) {
  const ElementFile file = ParseElementText(Lines({kCbersLine1, kCbersLine2}));
  ASSERT_TRUE(file.problems.empty());
  ASSERT_EQ(file.sets.size(), 1u);
  const ElementSet& set = file.sets[0];
  const MeanElements& el = set.elements;
  EXPECT_EQ(el.noradNumber, 28057);
  EXPECT_EQ(set.internationalDesignator, "03049A");
  // A set with no title line gets an empty name.
  EXPECT_EQ(set.name, "");
  // 2006-06-26 00:00 UTC is 1151280000; day 177 is 26 June.
  EXPECT_NEAR(set.epochUnixSeconds, 1151280000.0 + 0.78615833 * 86400.0, 1e-4);
  EXPECT_NEAR(el.epochDays, 20631.0 + 0.78615833, 1e-9);  // days since 1949-12-31
  EXPECT_NEAR(el.inclination, 98.4283 * kDegree, 1e-12);
  EXPECT_NEAR(el.rightAscension, 247.6961 * kDegree, 1e-12);
  EXPECT_NEAR(el.eccentricity, 0.0000884, 1e-15);
  EXPECT_NEAR(el.argumentOfPerigee, 88.1964 * kDegree, 1e-12);
  EXPECT_NEAR(el.meanAnomaly, 271.9322 * kDegree, 1e-12);
  EXPECT_NEAR(el.meanMotion, 14.35478080 * kTwoPi / 1440.0, 1e-15);
  EXPECT_NEAR(el.bstar, 0.35940e-4, 1e-18);
  // The field's 0.00000060 is taken as it stands and converted by 2π over 1440 squared, since it
  // is a rate of change per day.
  EXPECT_NEAR(el.meanMotionDot, 0.00000060 * kTwoPi / (1440.0 * 1440.0), 1e-20);
}

// LF, CR LF and a lone CR must give the same result. The text has a title behind "0 " that is
// dropped from the name, a title with trailing blanks that are trimmed, and blank lines between
// and after the sets, none of which may count as a problem.
TEST(TwoLineElements, ReadsThreeLineSetsOfSeveralSatellitesWithAnyLineEnd) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    const std::string text = Lines({"0 CBERS 2", kCbersLine1, kCbersLine2, "", "MOLNIYA 2-14  ",
                                    kMolniyaLine1, kMolniyaLine2, "", ""},
                                   end);
    const ElementFile file = ParseElementText(text);
    EXPECT_TRUE(file.problems.empty());
    ASSERT_EQ(file.sets.size(), 2u);
    EXPECT_EQ(file.sets[0].name, "CBERS 2");
    EXPECT_EQ(file.sets[1].name, "MOLNIYA 2-14");
    // The leading zero of "08195" is dropped: the number reads as 8195.
    EXPECT_EQ(file.sets[1].elements.noradNumber, 8195);
    // Drag terms with a negative exponent digit read as well as a blank-led mantissa.
    EXPECT_NEAR(file.sets[1].elements.bstar, 0.11873e-3, 1e-18);
    EXPECT_NEAR(file.sets[1].elements.eccentricity, 0.6877146, 1e-15);
  }
}

// The letter stands for the leading digits: B counts as 11, so B1234 reads as 11 × 10000 + 1234 =
// 111234. Both lines are edited so that their numbers agree.
TEST(TwoLineElements, ReadsAlphaFiveCatalogueNumbers) {
  const std::string line1 = Edited(kCbersLine1, 3, "B1234");
  const std::string line2 = Edited(kCbersLine2, 3, "B1234");
  const ElementFile file = ParseElementText(Lines({line1, line2}));
  ASSERT_EQ(file.sets.size(), 1u);
  EXPECT_EQ(file.sets[0].elements.noradNumber, 111234);
}

// One malformed input: the suffix of the test's name, the text placed before the good set, the
// 1-based line the problem must name, and a piece its reason must contain.
struct BadSetCase {
  const char* name;
  std::string text;
  int lineNumber;
  const char* reason;
};

class BadSets : public ::testing::TestWithParam<BadSetCase> {};

// A bad set is named by its line and skipped; the good set after it is still read.
TEST_P(BadSets, AreNamedByLineAndSkipped) {
  const BadSetCase& c = GetParam();
  // Line numbers count through the bad text and on into the good set. The single set expected,
  // named "GOOD", shows that a bad set neither takes the next title nor hides the set after it.
  const ElementFile file = ParseElementText(c.text + Lines({"GOOD", kMolniyaLine1, kMolniyaLine2}));
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0].lineNumber, c.lineNumber);
  // Only a substring is matched, so a reason may carry more words than the case lists.
  EXPECT_NE(file.problems[0].reason.find(c.reason), std::string::npos) << file.problems[0].reason;
  ASSERT_EQ(file.sets.size(), 1u);
  EXPECT_EQ(file.sets[0].elements.noradNumber, 8195);
  EXPECT_EQ(file.sets[0].name, "GOOD");
}

// Only the checksum digit changes, so, unlike with Edited, the line no longer matches its
// checksum.
std::string WithChecksum(std::string line, char digit) {
  line[68] = digit;
  return line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadSets,
    ::testing::Values(
        BadSetCase{"ChecksumOfLine2", Lines({"X", kCbersLine1, WithChecksum(kCbersLine2, '1')}), 3,
                   "checksum 1 does not match the line (0)"},
        BadSetCase{"ChecksumMissing", Lines({std::string(kCbersLine1).substr(0, 68), kCbersLine2}),
                   1, "no checksum digit"},
        BadSetCase{"ShortLine", Lines({kCbersLine1, std::string(kCbersLine2).substr(0, 60)}), 2,
                   "has 60 columns, not 69"},
        BadSetCase{"NumbersDiffer", Lines({kCbersLine1, Edited(kCbersLine2, 3, "28058")}), 2,
                   "satellite number 28058 differs from line 1's 28057"},
        BadSetCase{"Line2Alone", Lines({kCbersLine2}), 1, "line 2 of a set without its line 1"},
        BadSetCase{"Line1Alone", Lines({kCbersLine1}), 1, "not followed by its line 2"},
        BadSetCase{"TitleAlone", Lines({"TITLE ONE"}), 1, "a title line not followed by a set"},
        BadSetCase{"Inclination", Lines({kCbersLine1, Edited(kCbersLine2, 9, "198.4283")}), 2,
                   "inclination (columns 9-16)"},
        BadSetCase{"Eccentricity", Lines({kCbersLine1, Edited(kCbersLine2, 27, "-000884")}), 2,
                   "eccentricity (columns 27-33)"},
        BadSetCase{"MeanMotion", Lines({kCbersLine1, Edited(kCbersLine2, 53, " 0.00000000")}), 2,
                   "mean motion (columns 53-63)"},
        BadSetCase{"Drag", Lines({Edited(kCbersLine1, 54, " 3594O-4"), kCbersLine2}), 1,
                   "drag term (columns 54-61)"},
        BadSetCase{"EpochDay", Lines({Edited(kCbersLine1, 21, "400.78615833"), kCbersLine2}), 1,
                   "epoch day (columns 21-32)"}),
    [](const auto& info) { return std::string(info.param.name); });

// With a wrong checksum digit, Checked gives a LineProblem and Ignored still gives an ElementSet,
// so the rule governs only the checksum test.
TEST(TwoLineElements, ChecksumsAreLeftAloneOnlyWhenAsked) {
  const std::string line2 = WithChecksum(kCbersLine2, '7');
  EXPECT_TRUE(std::holds_alternative<LineProblem>(
      ParseElementLines(kCbersLine1, line2, ChecksumRule::Checked)));
  EXPECT_TRUE(std::holds_alternative<ElementSet>(
      ParseElementLines(kCbersLine1, line2, ChecksumRule::Ignored)));
}

// The failure text must quote the path in double quotes, and no sets may come back.
TEST(TwoLineElements, AFileThatCannotBeReadIsNamed) {
  const ElementFileRead read = ReadElementFile("/nonexistent/folder/stations.tle");
  EXPECT_NE(read.failure.find("\"/nonexistent/folder/stations.tle\""), std::string::npos);
  EXPECT_TRUE(read.contents.sets.empty());
}

}  // namespace
}  // namespace quorvane::orbit
