// The window's fonts: the frame dump's columns line up whatever family the system's fixed font
// resolves to. The tests run with their own font configuration (fonts.conf), which holds
// DejaVu Sans, DejaVu Serif and DejaVu Sans Mono only.
#include "ui/widgets/window_style.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <ostream>

namespace quorvane::testing {
namespace {

// Builds the dump's font for one family, 8.25 points and bold, so that both suites start from the
// same size and weight and the fallback test can check that they survive the switch.
QFont DumpSizedFont(const char* family) {
  QFont font(family);
  font.setPointSizeF(8.25);
  font.setBold(true);
  return font;
}

struct AdvanceCase {
  const char* family;
  bool equalAdvances;
};
// gtest calls this overload to name a failing case, so the family is printed instead of the
// struct's raw bytes.
void PrintTo(const AdvanceCase& c, std::ostream* out) { *out << c.family; }

class EqualAdvanceTest : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(EqualAdvanceTest, TellsMonospacedFromProportionalFaces) {
  const QFont font = DumpSizedFont(GetParam().family);
  // Qt resolves a missing family to another face; without this guard the check below would quietly
  // test that face instead.
  ASSERT_EQ(QFontInfo(font).family(), GetParam().family) << "not in the test fonts";
  EXPECT_EQ(ui::HasEqualAdvances(font), GetParam().equalAdvances);
}

INSTANTIATE_TEST_SUITE_P(Fonts, EqualAdvanceTest,
                         ::testing::Values(AdvanceCase{"DejaVu Sans Mono", true},
                                           AdvanceCase{"DejaVu Sans", false},
                                           AdvanceCase{"DejaVu Serif", false}),
                         [](const auto& info) {
                           // gtest allows only letters, digits and underscores in test names, so
                           // "DejaVu Sans Mono" becomes "DejaVuSansMono".
                           return QString(info.param.family).remove(' ').toStdString();
                         });

struct FallbackCase {
  const char* requested;
  const char* shown;
};
void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.requested; }

class FallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackTest, ProportionalFaceGivesWayToAFixedPitchFamilyOfTheSameSize) {
  // A fixed-pitch request should come back as it was, and both proportional ones should resolve to
  // DejaVu Sans Mono, the only fixed-pitch family in the test fonts.
  const QFont font = ui::WithEqualAdvances(DumpSizedFont(GetParam().requested));
  EXPECT_EQ(QFontInfo(font).family(), GetParam().shown);
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
  EXPECT_TRUE(font.bold());
  const QFontMetrics metrics(font);
  // "M" and "i" differ widely in width in a proportional face, so equal advances show that the
  // resolved face is fixed-pitch.
  EXPECT_EQ(metrics.horizontalAdvance("M"), metrics.horizontalAdvance("i"));
}

INSTANTIATE_TEST_SUITE_P(Fonts, FallbackTest,
                         ::testing::Values(FallbackCase{"DejaVu Sans Mono", "DejaVu Sans Mono"},
                                           FallbackCase{"DejaVu Sans", "DejaVu Sans Mono"},
                                           FallbackCase{"DejaVu Serif", "DejaVu Sans Mono"}),
                         [](const auto& info) {
                           return QString(info.param.requested).remove(' ').toStdString();
                         });

}  // namespace
}  // namespace quorvane::testing
