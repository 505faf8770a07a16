/*
 * Checks how ParseFrameLine classifies one text line of a frame list as a frame, a blank or an
 * unreadable line, with its reception time and bytes. The SatNOGS form is "time|hex|…" and needs a
 * real UTC calendar second. The hex form is byte pairs of hex digits that blanks may separate.
 * IsHeaderLine is checked to tell a line of column names or a note from a bad frame.
 */
#include "capture/frame_line.h"

#include <gtest/gtest.h>

#include "capture/reception_time.h"
#include "support/frame_builder.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::HexBytes;

struct LineCase {
  const char* name;
  FrameListForm form;
  std::string_view line;
  FrameLineKind kind;
  // An empty string stands for no time, which is also what unreadable and blank lines must give.
  const char* rxTime;  // "" when the line carries none
  const char* frameHex;
};

class FrameLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FrameLineTest, ReadsTheLine) {
  const LineCase& c = GetParam();
  FrameLine parsed;
  // Bytes left over from an earlier line show that ParseFrameLine empties the frame when a line
  // holds none.
  parsed.frame = {0x55};  // left from an earlier line
  ParseFrameLine(c.form, c.line, parsed);
  EXPECT_EQ(parsed.kind, c.kind);
  // rxTime is optional, so an absent time is compared as an empty string.
  EXPECT_EQ(parsed.rxTime ? FormatReceptionTime(*parsed.rxTime) : "", c.rxTime);
  // Hex digits may be in either case; "00ff" reads as the same bytes as "00FF".
  EXPECT_EQ(parsed.frame, c.kind == FrameLineKind::Frame ? HexBytes(c.frameHex) : Bytes{});
}

// Short aliases keep each table row on one or two lines.
constexpr auto S = FrameListForm::Satnogs;
constexpr auto H = FrameListForm::Hex;
constexpr auto Frame = FrameLineKind::Frame;
constexpr auto Blank = FrameLineKind::Blank;
constexpr auto Bad = FrameLineKind::Unreadable;

// SatNOGS rows ignore fields after the frame and trim CR LF and blanks. They reject impossible
// dates and second 60 outside the two shown year-end and June-end minutes. Hex rows accept blanks
// only between byte pairs and reject a 0x prefix or an odd digit count. An empty hex line counts
// as blank.
INSTANTIATE_TEST_SUITE_P(
    Lines, FrameLineTest,
    ::testing::Values(
        LineCase{"SatnogsWithStation", S, "2026-11-02 06:14:09|86A4406040||Station_7-JO62", Frame,
                 "2026-11-02 06:14:09", "86A4406040"},
        LineCase{"SatnogsTimeAndFrameOnly", S, "2026-11-02 06:14:09|00ff", Frame,
                 "2026-11-02 06:14:09", "00FF"},
        LineCase{"SatnogsCrLfAndTrailingBlanks", S, "2024-02-29 23:59:59|0A0B|x  \r\n", Frame,
                 "2024-02-29 23:59:59", "0A0B"},
        LineCase{"SatnogsBlanksBetweenBytes", S, "2026-01-01 00:00:00| 0A 0B |", Frame,
                 "2026-01-01 00:00:00", "0A0B"},
        LineCase{"SatnogsOddDigits", S, "2026-11-02 06:14:09|86A||x", Bad, "", ""},
        LineCase{"SatnogsNotHex", S, "2026-11-02 06:14:09|86AG||x", Bad, "", ""},
        LineCase{"SatnogsNoFrame", S, "2026-11-02 06:14:09|||x", Bad, "", ""},
        LineCase{"SatnogsNoBar", S, "2026-11-02 06:14:09 86A4", Bad, "", ""},
        LineCase{"SatnogsMonthThirteen", S, "2026-13-02 06:14:09|86A4", Bad, "", ""},
        LineCase{"SatnogsFebruaryThirtieth", S, "2026-02-30 06:14:09|86A4", Bad, "", ""},
        LineCase{"SatnogsNoLeapDay", S, "2025-02-29 06:14:09|86A4", Bad, "", ""},
        LineCase{"SatnogsHourTwentyFour", S, "2026-11-02 24:00:00|86A4", Bad, "", ""},
        // A leap second is a real UTC second; it is filed as the second before it.
        LineCase{"SatnogsLeapSecond", S, "2016-12-31 23:59:60|86A4", Frame, "2016-12-31 23:59:59",
                 "86A4"},
        LineCase{"SatnogsLeapSecondAtJuneEnd", S, "2015-06-30 23:59:60|86A4", Frame,
                 "2015-06-30 23:59:59", "86A4"},
        LineCase{"SatnogsSecondSixtyMidMonth", S, "2016-12-30 23:59:60|86A4", Bad, "", ""},
        LineCase{"SatnogsSecondSixtyMidDay", S, "2016-12-31 12:59:60|86A4", Bad, "", ""},
        LineCase{"SatnogsSecondSixtyOne", S, "2016-12-31 23:59:61|86A4", Bad, "", ""},
        LineCase{"SatnogsMinuteSixty", S, "2026-11-02 06:60:09|86A4", Bad, "", ""},
        LineCase{"SatnogsIsoT", S, "2026-11-02T06:14:09|86A4", Bad, "", ""},
        LineCase{"SatnogsSignInDate", S, "2026-+1-02 06:14:09|86A4", Bad, "", ""},
        LineCase{"SatnogsHexLine", S, "86A4406040", Bad, "", ""},
        LineCase{"SatnogsBlank", S, " \t\r\n", Blank, "", ""},
        LineCase{"HexPacked", H, "86a4406040", Frame, "", "86A4406040"},
        LineCase{"HexWithBlanks", H, "86 A4\t40 60 40 \r", Frame, "", "86A4406040"},
        LineCase{"HexGroupsOfTwoBytes", H, "86A4 4060", Frame, "", "86A44060"},
        LineCase{"HexBlankInsideAByte", H, "86 A 44", Bad, "", ""},
        LineCase{"HexOddDigits", H, "86A44", Bad, "", ""},
        LineCase{"HexPrefix", H, "0x86A4", Bad, "", ""},
        LineCase{"HexSatnogsLine", H, "2026-11-02 06:14:09|86A4", Bad, "", ""},
        LineCase{"HexEmpty", H, "", Blank, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderLine, NamesColumnsButHoldsNoFrame) {
  // Column names are recognised even with a trailing CR.
  EXPECT_TRUE(IsHeaderLine("timestamp|frame|observation|station\r"));
  // A line starting with # is a note and holds no frame.
  EXPECT_TRUE(IsHeaderLine("# frames of pass 3"));
  // Hex digits alone must reach the frame parser, so it can count them as a bad line rather than a
  // header.
  EXPECT_FALSE(IsHeaderLine("86A4 4060")) << "hex digits alone are a (bad) frame, not names";
  EXPECT_FALSE(IsHeaderLine("2026-13-02 06:14:09|86A4||Station_7-JO62"))
      << "a line with a bad date is a bad line";
  // The explicit length of 6 keeps the NUL byte inside the view instead of ending the string
  // there.
  EXPECT_FALSE(IsHeaderLine(std::string_view("\xC0\x00time", 6)))
      << "binary bytes are never a header";
}

}  // namespace
}  // namespace quorvane
