/*
 * Checks the fixed layout of the decoded telemetry report: a banner, a rule of 54 '=' signs, a
 * blank line, then one label, colon, value and unit line per channel, every line ending in CRLF.
 */
#include "formats/telemetry_report.h"

#include <gtest/gtest.h>

#include "support/text_lines.h"

namespace quorvane {
namespace {

// The width is only a minimum: a 16-character label gains two spaces, and one of 18 or 19
// characters comes back unchanged.
TEST(PadRight, WidensButNeverCuts) {
  EXPECT_EQ(PadRight("Firmware Version", 18), "Firmware Version  ");
  EXPECT_EQ(PadRight("Solar Input Volt X", 18), "Solar Input Volt X");
  EXPECT_EQ(PadRight("est Gyro Bias Pitch", 18), "est Gyro Bias Pitch");
  EXPECT_EQ(PadRight("", 3), "   ");
}

TEST(TelemetryReport, WritesBannerAndOneLinePerChannel) {
  std::array<ReportLine, kChannelCount> lines;
  lines[0] = {"3", ""};
  lines[8] = {"SAFE", ""};
  lines[9] = {"8123", "mV"};
  lines[21] = {"True", ""};
  lines[46] = {"0.5", " "};
  // Each line is the label padded to 18, then ": ", the value, a space and the unit. So an empty
  // unit still leaves the space ("3 "), and an untouched line gives "Solar Input Volt X:  ".
  const std::string text = BuildTelemetryReport(lines);
  EXPECT_TRUE(text.ends_with("\r\n"));
  const auto report = testing::SplitCrLfLines(text);
  ASSERT_EQ(report.size(), 94u);
  EXPECT_EQ(report[0], "Quorvane Telemetry Decoder");
  EXPECT_EQ(report[1], std::string(54, '='));
  EXPECT_EQ(report[2], "");
  EXPECT_EQ(report[3], "Firmware Version  : 3 ");
  EXPECT_EQ(report[3 + 8], "Battery Mode      : SAFE ");
  EXPECT_EQ(report[3 + 9], "Battery Voltage   : 8123 mV");
  EXPECT_EQ(report[3 + 21], "Pow SW #1         : True ");
  EXPECT_EQ(report[3 + 35], "Solar Input Volt X:  ");
  EXPECT_EQ(report[3 + 46], "est Gyro Bias Pitch: 0.5  ");
  EXPECT_EQ(report[3 + 89], "UHF Ant Release trial:  ");
}

}  // namespace
}  // namespace quorvane
