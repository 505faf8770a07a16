/*
 * Checks the plain-text telemetry report. PadRight widens a caption to a column width and never
 * cuts it. BuildTelemetryReport writes a three-line banner and then one "caption: value unit" line
 * per channel, with every line ending in CR LF.
 */
#include "commands/telemetry_report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorvane {
namespace {

// Splits on CR LF and fails the test if anything follows the last CR LF. Empty text passes and
// gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, text.size()) << "the last line ends with CR LF and nothing follows";
  return lines;
}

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
  // The unit " " comes after the single space that follows the value, so this line ends in two
  // spaces.
  lines[46] = {"0.5", " "};
  const auto report = Lines(BuildTelemetryReport(lines));
  // 94 lines are the three banner lines plus one line per channel, with channel i at index 3 + i.
  ASSERT_EQ(report.size(), 94u);
  EXPECT_EQ(report[0], "Quorvane Telemetry Decoder");
  EXPECT_EQ(report[1], std::string(54, '='));
  EXPECT_EQ(report[2], "");
  EXPECT_EQ(report[3], "Firmware Version  : 3 ");
  EXPECT_EQ(report[3 + 8], "Battery Mode      : SAFE ");
  EXPECT_EQ(report[3 + 9], "Battery Voltage   : 8123 mV");
  EXPECT_EQ(report[3 + 21], "Pow SW #1         : True ");
  // Channel 35 was left empty. Its caption fills the 18 columns exactly, and the line still keeps
  // the space after the empty value.
  EXPECT_EQ(report[3 + 35], "Solar Input Volt X:  ");
  EXPECT_EQ(report[3 + 46], "est Gyro Bias Pitch: 0.5  ");
  EXPECT_EQ(report[3 + 89], "UHF Ant Release trial:  ");
}

}  // namespace
}  // namespace quorvane
