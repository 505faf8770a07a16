// A value box's tooltip: caption, the whole value and the unit.
#include "ui/value_box_hints.h"

#include <QTest>
#include <QToolTip>

#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

// One hint case: a value-box channel index, the text put in that box, and the tooltip expected for
// it.
struct HintCase {
  const char* name;
  int channel;
  const char* value;
  const char* hint;
};

class ValueBoxHintTest : public WindowTest, public ::testing::WithParamInterface<HintCase> {
 protected:
  // Dereferences the single ValueBoxHints child of the window without checking for it.
  ui::ValueBoxHints& Hints() const { return *window->findChild<ui::ValueBoxHints*>(); }
};

TEST_P(ValueBoxHintTest, HintShowsCaptionWholeValueAndUnit) {
  const HintCase& hint = GetParam();
  // The hint is built from the box's current text, so setting the text is enough.
  window->channels().Text1[hint.channel]->setText(hint.value);
  EXPECT_EQ(Hints().TextOf(hint.channel), QString::fromUtf8(hint.hint));
}

// The unit follows a space after the value even when the value is empty, while a blank unit adds
// nothing after the value.
INSTANTIATE_TEST_SUITE_P(ValueBoxHints, ValueBoxHintTest,
                         ::testing::Values(HintCase{"LongNumberWithUnit", 12, "-6871.12345678901",
                                                    "Position X\n-6871.12345678901 km"},
                                           HintCase{"NoUnit", 44, "0.333333333333333",
                                                    "est Attitude q4\n0.333333333333333"},
                                           HintCase{"BlankUnitIsNone", 47, "1.5E-07",
                                                    "est Gyro Bias Yaw\n1.5E-07"},
                                           HintCase{"Text", 8, "SAFE", "Battery Mode\nSAFE"},
                                           HintCase{"Empty", 9, "", "Battery Voltage\n mV"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, HoveringAValueBoxShowsItsHint) {
  window->activateWindow();
  // Qt shows tooltips only for an active window by default, so the window is activated first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QLineEdit* box = window->channels().Text1[12];
  box->setText("-6871.12345678901");
  // The box is too narrow for the whole number.
  EXPECT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width());
  QTest::mouseMove(box, box->rect().center());
  // Polls until the tooltip appears, since the hover shows it only after a delay.
  QTRY_VERIFY(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Position X\n-6871.12345678901 km");
  // Hiding the tooltip keeps it from carrying into the next test.
  QToolTip::hideText();
}

// After Tab has passed through a box, its long number is shown from its sign again.
TEST_F(WindowTest, BoxLeftByTabShowsItsTextFromTheStart) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QLineEdit* box = window->channels().Text1[12];
  box->setText("-812.896091234567");
  box->setCursorPosition(0);
  // Focus by Tab selects the whole text and puts the cursor at its end.
  box->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(box->hasFocus());
  EXPECT_EQ(box->cursorPosition(), box->text().size()) << "Tab selects the text to its end";
  QTest::keyClick(box, Qt::Key_Tab);
  ASSERT_FALSE(box->hasFocus());
  // Leaving by Tab moves the cursor back to 0 and drops the selection.
  EXPECT_EQ(box->cursorPosition(), 0);
  EXPECT_FALSE(box->hasSelectedText());
}

}  // namespace
}  // namespace quorvane::testing
