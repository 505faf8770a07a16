// The next pass as the window's status bar words it: minutes rounded down, hours past the
// first, a pass already up, the elevation to the nearest degree.
#include "formats/next_pass_text.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

orbit::PredictedPass PassAt(double rise, double set, double highestDeg) {
  orbit::PredictedPass pass;
  pass.rise.unixSeconds = rise;
  pass.highest.unixSeconds = (rise + set) / 2;
  pass.highest.elevationDeg = highestDeg;
  pass.set.unixSeconds = set;
  return pass;
}

struct Glance {
  double riseAfter;  // seconds after now; negative: already risen
  double setAfter;
  double highestDeg;
  const char* text;
};

TEST(NextPassText, WordsTheWaitAndTheHeight) {
  const double now = 1151366400.0;
  const Glance cases[] = {
      {779.9, 1400, 46.6, "next pass in 12 min, 47\u00b0 max"},
      {780.0, 1400, 46.4, "next pass in 13 min, 46\u00b0 max"},
      {59.9, 600, 5.0, "next pass in 0 min, 5\u00b0 max"},
      {3599.0, 4000, 12.0, "next pass in 59 min, 12\u00b0 max"},
      {3600.0, 4000, 12.0, "next pass in 1 h 0 min, 12\u00b0 max"},
      {2 * 3600 + 5 * 60 + 59.0, 9000, 89.6, "next pass in 2 h 5 min, 90\u00b0 max"},
      {0.0, 250, 30.0, "pass under way, sets in 4 min, 30\u00b0 max"},
      {-100.0, 59, 3.0, "pass under way, sets in 0 min, 3\u00b0 max"},
  };
  for (const Glance& glance : cases) {
    EXPECT_EQ(
        NextPassText(PassAt(now + glance.riseAfter, now + glance.setAfter, glance.highestDeg), now),
        glance.text)
        << "rise after " << glance.riseAfter;
  }
}

TEST(NextPassText, SaysWhyThereIsNone) {
  orbit::PassSearch search;
  EXPECT_EQ(NoPassText(search), "no pass within 30 days");
  search.end = orbit::PassSearchEnd::NeverRises;
  EXPECT_EQ(NoPassText(search), "no pass: the satellite never rises here");
  search.end = orbit::PassSearchEnd::NeverSets;
  EXPECT_EQ(NoPassText(search), "the satellite stays up");
}

}  // namespace
}  // namespace quorvane
