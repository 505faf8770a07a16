// Stepping through the records from the keyboard, the menu keys, and the Tab order through
// the grid, which never reaches a control outside the window.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "ui/capture_fixtures.h"
#include "ui/widgets/layout_tables.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // 4 short and 25 long records; Position Y of long record k is k.
  void LoadAndSelectPositionY() {
    OpenThroughDialog({WriteCapture(captures, "pass.kss", SmallCapture(4, 25))});
    window->channels().Option1[13]->click();
  }
  QScrollBar* Selector() const { return Find<QScrollBar>("HScroll1"); }
  // Presses a key with `target` holding the focus.
  void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    target->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), target);
    QTest::keyClick(target, key, modifiers);
  }
};

struct StepCase {
  const char* name;
  const char* focused;  // object name of the control with the focus
  Qt::Key key;
  int from;
  int to;
};

class KeyStepTest : public KeyboardTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(KeyStepTest, KeyMovesTheRecordAndTheDisplayFollows) {
  const StepCase& step = GetParam();
  LoadAndSelectPositionY();
  Selector()->setValue(step.from);
  Press(Find<QWidget>(step.focused), step.key);
  EXPECT_EQ(Selector()->value(), step.to);
  EXPECT_EQ(Text("Text2"), QStringLiteral("#%1 / 25").arg(step.to));
  EXPECT_EQ(ValueText(13), QString::number(step.to));
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, KeyStepTest,
    ::testing::Values(StepCase{"RightFromAValueBox", "Text1_20", Qt::Key_Right, 3, 4},
                      StepCase{"LeftFromASelector", "Option1_3", Qt::Key_Left, 3, 2},
                      StepCase{"LeftStopsAtTheFirst", "HScroll1", Qt::Key_Left, 1, 1},
                      StepCase{"RightStopsAtTheLast", "Text4", Qt::Key_Right, 25, 25},
                      StepCase{"PageDownTen", "HScroll1", Qt::Key_PageDown, 2, 12},
                      StepCase{"PageDownStopsAtTheLast", "Check1", Qt::Key_PageDown, 20, 25},
                      StepCase{"PageUpTen", "Text2", Qt::Key_PageUp, 15, 5},
                      StepCase{"PageUpStopsAtTheFirst", "Command1", Qt::Key_PageUp, 4, 1},
                      StepCase{"HomeFirst", "Text1_0", Qt::Key_Home, 17, 1},
                      StepCase{"EndLastOfTheLongTable", "Option1_41", Qt::Key_End, 2, 25},
                      StepCase{"ArrowsStepInTheChartToo", "MSChart1", Qt::Key_Right, 8, 9},
                      StepCase{"HomeInAChartNotZoomed", "MSChart1", Qt::Key_Home, 9, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// An open menu moves between menus and entries with the arrows; the record stays where it is.
TEST_F(KeyboardTest, ArrowsInAnOpenMenuAreTheMenus) {
  LoadAndSelectPositionY();
  Selector()->setValue(5);
  auto* file = window->findChild<QMenu*>("MnuFile");
  ASSERT_NE(file, nullptr);
  window->menuBar()->setActiveAction(file->menuAction());
  QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
  QWidget* popup = QApplication::activePopupWidget();
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Right);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Left);
  EXPECT_EQ(Selector()->value(), 5);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  // The menu bar itself, driven from the keyboard, keeps its arrows too.
  QTest::keyClick(window->menuBar(), Qt::Key_Right);
  EXPECT_EQ(Selector()->value(), 5);
  while (QWidget* open = QApplication::activePopupWidget()) open->close();
}

TEST_F(KeyboardTest, EndGoesToTheLastRecordOfTheSelectedChannelsTable) {
  LoadAndSelectPositionY();
  window->channels().Option1[5]->click();  // a short channel: 4 records
  Press(Find<QWidget>("HScroll1"), Qt::Key_End);
  EXPECT_EQ(Text("Text2"), "#4 / 4");
}

TEST_F(KeyboardTest, KeysStayWithATextBoxThatHasATextCursor) {
  LoadAndSelectPositionY();
  Selector()->setValue(5);
  Find<QTabWidget>("SSTab1")->setCurrentIndex(2);
  auto* dump = Find<QPlainTextEdit>("Text5");
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_End, Qt::Key_PageDown}) {
    const int cursorBefore = dump->textCursor().position();
    Press(dump, key);
    EXPECT_EQ(Selector()->value(), 5) << key;
    EXPECT_NE(dump->textCursor().position(), cursorBefore) << key;
  }
}

TEST_F(KeyboardTest, ModifiedArrowsAreNoSteps) {
  LoadAndSelectPositionY();
  Selector()->setValue(5);
  Press(Find<QWidget>("Text1_20"), Qt::Key_Right, Qt::ControlModifier);
  Press(Find<QWidget>("Text1_20"), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Selector()->value(), 5);
}

TEST_F(KeyboardTest, ScrollBarTakesTheFocusByClickAndTab) {
  EXPECT_TRUE(Selector()->focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(Selector()->focusPolicy() & Qt::ClickFocus);
}

TEST_F(KeyboardTest, CtrlOOpensAndCtrlQExits) {
  // Exit would end the test program's event loops for good; its handler is taken off and
  // the test sees the menu item itself run.
  auto* exit = Find<QAction>("MenuFileExit");
  QObject::disconnect(exit, &QAction::triggered, window.get(), nullptr);
  QSignalSpy exits(exit, &QAction::triggered);
  Press(Find<QWidget>("Text1_4"), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialog->timesShown, 1);
  Press(Find<QWidget>("HScroll1"), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(exits.count(), 1);
}

// The grid tab "Telemetry 0" on screen, column by column from the top.
const std::vector<int> kTelemetry0Columns = {
    0, 3, 6, 10, 14, 9,  25, 17, 20, 29, 36, 44, 30, 33,  // column 1
    1, 4, 7, 11, 15, 13, 26, 18, 22, 21, 38, 37, 31, 34,  // column 2
    2, 5, 8, 12, 16, 28, 27, 19, 24, 23, 40, 39, 32, 35,  // column 3
};
const std::vector<int> kTelemetry1Columns = {
    41, 45, 48, 52, 61, 62, 67, 70, 73, 76, 79, 88,  // column 1
    42, 46, 49, 51, 60, 63, 66, 69, 72, 75, 78, 89,  // column 2
    43, 47, 64, 50, 53, 65, 68, 71, 74, 77, 80, 90,  // column 3
};

class FocusOrderTest : public KeyboardTest {
 protected:
  // Presses Tab from the tab strip round the whole window, noting each control reached.
  std::vector<QWidget*> WalkWithTab() {
    auto* tabs = Find<QTabWidget>("SSTab1");
    tabs->setFocus(Qt::TabFocusReason);
    QWidget* start = QApplication::focusWidget();
    std::vector<QWidget*> visited;
    for (int press = 0; press < 400; ++press) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (QApplication::focusWidget() == start) break;
      visited.push_back(QApplication::focusWidget());
    }
    return visited;
  }
  // The channels whose selector was reached, each followed by its value box.
  std::vector<int> SelectorsThenBoxes(const std::vector<QWidget*>& visited) {
    std::vector<int> channels;
    for (std::size_t k = 0; k < visited.size(); ++k) {
      for (int channel = 0; channel < kChannelCount; ++channel) {
        if (visited[k] != window->channels().Option1[channel]) continue;
        channels.push_back(channel);
        EXPECT_TRUE(k + 1 < visited.size() && visited[k + 1] == window->channels().Text1[channel])
            << "value box after selector " << channel;
      }
    }
    return channels;
  }
};

TEST_F(FocusOrderTest, TabFollowsEachGridTabColumnByColumn) {
  EXPECT_EQ(SelectorsThenBoxes(WalkWithTab()), kTelemetry0Columns);
  Find<QTabWidget>("SSTab1")->setCurrentIndex(1);
  EXPECT_EQ(SelectorsThenBoxes(WalkWithTab()), kTelemetry1Columns);
}

TEST_F(FocusOrderTest, AfterTheGridComeTheChartAndTheBottomRow) {
  const std::vector<QWidget*> visited = WalkWithTab();
  ASSERT_GE(visited.size(), 5u);
  QStringList last;
  for (auto it = visited.end() - 6; it != visited.end(); ++it) last.append((*it)->objectName());
  EXPECT_EQ(last, QStringList({"MSChart1", "Check1", "Command1", "Text4", "Text2", "HScroll1"}));
}

TEST_F(FocusOrderTest, NoKeyReachesOrChoosesAChannelOutsideTheWindow) {
  const std::vector<QWidget*> visited = WalkWithTab();
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (ui::ChannelPlaces()[channel].home != ui::ChannelHome::OffScreen) continue;
    QWidget* selector = window->channels().Option1[channel];
    EXPECT_EQ(std::count(visited.begin(), visited.end(), selector), 0) << channel;
    EXPECT_EQ(selector->focusPolicy(), Qt::NoFocus) << channel;
    EXPECT_EQ(window->channels().Text1[channel]->focusPolicy(), Qt::NoFocus) << channel;
  }
  EXPECT_EQ(std::count(visited.begin(), visited.end(), Find<QWidget>("List3")), 0);
  // The arrow and space keys on the grid's last selectors lead nowhere off screen either.
  for (int channel : {35, 40, 32}) {
    window->channels().Option1[channel]->setFocus();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space}) {
      QTest::keyClick(QApplication::focusWidget(), key);
    }
  }
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (ui::ChannelPlaces()[channel].home != ui::ChannelHome::OffScreen) continue;
    EXPECT_FALSE(window->channels().Option1[channel]->isChecked()) << channel;
    EXPECT_FALSE(window->channels().Option1[channel]->hasFocus()) << channel;
  }
}

}  // namespace
}  // namespace quorvane::testing
