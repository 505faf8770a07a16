// A value box that cannot show its whole number marks the cut, so that the part it shows never
// reads as another number; a value that fits is shown as it is.
#include "ui/widgets/value_box.h"

#include "ui/value_box_hints.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

struct ShownValueCase {
  const char* name;
  int channel;
  const char* value;
  bool fits;
};

class ValueBoxTest : public WindowTest, public ::testing::WithParamInterface<ShownValueCase> {};

TEST_P(ValueBoxTest, ShowsTheWholeValueOrMarksTheCut) {
  const ShownValueCase& c = GetParam();
  auto* box = qobject_cast<ui::ValueBox*>(window->channels().Text1[c.channel]);
  ASSERT_NE(box, nullptr);
  const QRect geometry = box->geometry();
  const QString value = QString::fromLatin1(c.value);
  box->setText(value);

  const QString shown = box->ShownText();
  if (c.fits) {
    EXPECT_EQ(shown, value);
  } else {
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    const QString kept = shown.chopped(1);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(value.startsWith(kept)) << shown.toStdString();
    bool isNumber = true;
    shown.toDouble(&isNumber);
    EXPECT_FALSE(isNumber) << shown.toStdString() << " reads as a number";
    EXPECT_LE(box->fontMetrics().horizontalAdvance(shown), box->contentsRect().width());
  }
  // The box keeps its place, its size and its whole text; the tooltip gives that text.
  EXPECT_EQ(box->geometry(), geometry);
  EXPECT_EQ(box->text(), value);
  EXPECT_TRUE(window->findChild<ui::ValueBoxHints*>()->TextOf(c.channel).contains(value));
}

INSTANTIATE_TEST_SUITE_P(
    ValueBox, ValueBoxTest,
    ::testing::Values(ShownValueCase{"ElapsedTimeOfTenDigits", 67, "2404892497", false},
                      ShownValueCase{"LongDecimal", 12, "-6871.12345678901", false},
                      ShownValueCase{"ShortNumber", 67, "1", true},
                      ShownValueCase{"Text", 8, "SAFE", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
