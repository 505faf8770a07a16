/*
 * Tests the pass table. PassTableHeader and PassTableLine write a ';'-terminated CSV row per
 * predicted pass, with reception columns when the frames heard are passed in. PassTextLine writes
 * the same pass as a fixed-width text row.
 */
#include "formats/pass_table.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// 2026-11-02 06:00:00 UTC.
constexpr double kMorning = 1793599200.0;

// Each point is time, azimuth and elevation, as the expected lines show. Rise at +12.6 s rounds to
// :13 and set at +909.49 s to second 909, so the duration is 909 - 13 = 896 rather than the
// unrounded 896.89.
orbit::PredictedPass SamplePass() {
  orbit::PredictedPass pass;
  pass.rise = {kMorning + 12.6, 152.638, 0.0};
  pass.highest = {kMorning + 460.2, 239.361, 67.4522};
  pass.set = {kMorning + 909.49, 326.149, 0.0};
  return pass;
}

TEST(PassTable, WritesTheDecodersCsvForm) {
  EXPECT_EQ(PassTableHeader(false),
            "rise;highest;set;highest elevation;rise azimuth;highest azimuth;set azimuth;duration;"
            "under way;\r\n");
  // Times to the nearest second; the duration between the rounded times.
  EXPECT_EQ(PassTableLine(SamplePass(), nullptr, '.'),
            "2026-11-02 06:00:13;2026-11-02 06:07:40;2026-11-02 06:15:09;67.45;152.64;239.36;"
            "326.15;896;;\r\n");
  // The decimal separator changes only the angle columns; times and the duration stay as they are.
  EXPECT_EQ(PassTableLine(SamplePass(), nullptr, ','),
            "2026-11-02 06:00:13;2026-11-02 06:07:40;2026-11-02 06:15:09;67,45;152,64;239,36;"
            "326,15;896;;\r\n");
}

TEST(PassTable, MarksReceptionAndQuotesStationNames) {
  orbit::PredictedPass pass = SamplePass();
  pass.upAtStart = true;
  // 12 frames from two stations. "B;ravo" holds a ';', so the joined list is quoted.
  const PassFrames heard{12, {"Alpha", "B;ravo"}};
  // Compares what follows the short header without its CR LF, which is the three reception
  // columns.
  EXPECT_EQ(PassTableHeader(true).substr(PassTableHeader(false).size() - 2),
            "reception;frames;stations;\r\n");
  EXPECT_EQ(PassTableLine(pass, &heard, '.'),
            "2026-11-02 06:00:13;2026-11-02 06:07:40;2026-11-02 06:15:09;67.45;152.64;239.36;"
            "326.15;896;at start;received;12;\"Alpha, B;ravo\";\r\n");
  const PassFrames none;
  // With no frames the row reads missed, a count of 0 and an empty station field.
  EXPECT_NE(PassTableLine(pass, &none, '.').find(";missed;0;;"), std::string::npos);
}

TEST(PassTable, TextLineGivesElevationAzimuthsAndDuration) {
  const PassFrames none;
  // The text form rounds angles to one decimal (326.149 gives 326.1) and writes the 896 s duration
  // as 14:56.
  EXPECT_EQ(PassTextLine(SamplePass(), &none),
            "2026-11-02 06:00:13  2026-11-02 06:07:40  2026-11-02 06:15:09    67.5    152.6   "
            "239.4   326.1     14:56  missed");
}

}  // namespace
}  // namespace quorvane
