/*
 * Tests the text forms of values. FormatNumber writes at most fifteen significant digits without
 * trailing zeros and turns to exponent form for large and small magnitudes. ChannelValueText picks
 * a listed name, True or False, or a number by the channel's display kind. FormatFixed2 always
 * writes two decimals. Each takes the decimal mark as an argument, and the point and comma forms
 * differ only in that mark.
 */
#include "telemetry/value_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/case_names.h"

namespace quorvane {
namespace {

struct NumberCase {
  double value;
  const char* point;  // with "." as the decimal mark
  const char* comma;  // with ","
};

class NumberRuleTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRuleTest, WritesFifteenSignificantDigitsWithoutTrailingZeros) {
  EXPECT_EQ(FormatNumber(GetParam().value, '.'), GetParam().point);
  EXPECT_EQ(FormatNumber(GetParam().value, ','), GetParam().comma);
}

// 999999999999999.9 rounds at fifteen digits to 1E+15. 0.00001 stays fixed while 0.000009 turns to
// 9E-06, with at least two exponent digits.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberRuleTest,
    ::testing::Values(
        NumberCase{0, "0", "0"}, NumberCase{-0.0, "0", "0"}, NumberCase{3, "3", "3"},
        NumberCase{-21474.83648, "-21474.83648", "-21474,83648"},
        NumberCase{1.0 / 3, "0.333333333333333", "0,333333333333333"},
        NumberCase{-2.0 / 3, "-0.666666666666667", "-0,666666666666667"},
        NumberCase{0.00001, "0.00001", "0,00001"},
        NumberCase{123456789 * 0.00001, "1234.56789", "1234,56789"},
        NumberCase{4294967295.0, "4294967295", "4294967295"}, NumberCase{100, "100", "100"},
        NumberCase{999999999999999, "999999999999999", "999999999999999"},
        NumberCase{999999999999999.9, "1E+15", "1E+15"}, NumberCase{1.5e20, "1.5E+20", "1,5E+20"},
        NumberCase{-3.4028234663852886e38, "-3.40282346638529E+38", "-3,40282346638529E+38"},
        NumberCase{0.000009, "9E-06", "9E-06"}, NumberCase{1.25e-7, "1.25E-07", "1,25E-07"},
        NumberCase{1e-300, "1E-300", "1E-300"}),
    [](const auto& info) { return testing::CaseName(info.param.point, info); });

TEST(NumberRule, NonFiniteValuesHaveAText) {
  // Non-finite values get words instead of digits and take no decimal mark.
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), '.'), "NaN");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), '.'), "Inf");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), '.'), "-Inf");
}

TEST(ChannelValueText, FollowsTheDisplayKindOfTheChannel) {
  EXPECT_EQ(ChannelValueText(8, 2, '.'), "SAFE");
  // An unlisted value on a text channel gives nullopt, so the caller keeps what it shows.
  EXPECT_EQ(ChannelValueText(8, 5, '.'), std::nullopt) << "unlisted: the box keeps its text";
  EXPECT_EQ(ChannelValueText(1, 255, '.'), "N/A");
  EXPECT_EQ(ChannelValueText(1, 2, '.'), std::nullopt);
  EXPECT_EQ(ChannelValueText(60, 0, '.'), "ECL");
  EXPECT_EQ(ChannelValueText(61, 1, '.'), "CONV");
  EXPECT_EQ(ChannelValueText(66, 1, '.'), "STDBY");
  EXPECT_EQ(ChannelValueText(21, 0, '.'), "False");
  EXPECT_EQ(ChannelValueText(88, 1, '.'), "True");
  // The long frame's copies of the short frame's enumerations are plain numbers.
  EXPECT_EQ(ChannelValueText(18, 2, '.'), "2");
  EXPECT_EQ(ChannelValueText(11, 255, '.'), "255");
  // Attitude status bits show as numbers.
  EXPECT_EQ(ChannelValueText(54, 1, '.'), "1");
  // Number channels use the given mark, so 0.5 becomes "0,5".
  EXPECT_EQ(ChannelValueText(41, 0.5, ','), "0,5");
}

struct FixedCase {
  double value;
  const char* point;
};

class Fixed2Test : public ::testing::TestWithParam<FixedCase> {};

TEST_P(Fixed2Test, RoundsToTwoDecimals) {
  EXPECT_EQ(FormatFixed2(GetParam().value, '.'), GetParam().point);
  std::string comma = GetParam().point;
  // The comma form swaps the first dot, if the expected text has one.
  if (const auto dot = comma.find('.'); dot != std::string::npos) comma[dot] = ',';
  EXPECT_EQ(FormatFixed2(GetParam().value, ','), comma);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Fixed2Test,
    ::testing::Values(FixedCase{0, "0.00"}, FixedCase{1, "1.00"}, FixedCase{0.006, "0.01"},
                      FixedCase{-2.5, "-2.50"}, FixedCase{-0.001, "0.00"},
                      FixedCase{123456.789, "123456.79"}, FixedCase{4294967295.0, "4294967295.00"},
                      FixedCase{-21474.83648, "-21474.84"}, FixedCase{0.125, "0.12"}),
    [](const auto& info) { return testing::CaseName(info.param.point, info); });

}  // namespace
}  // namespace quorvane
