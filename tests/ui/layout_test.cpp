// The window as laid out: every control at its place and size, with its start state.
#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>

#include "ui/chart/channel_chart.h"
#include "ui/widgets/layout_tables.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

using ui::ChannelHome;
using ui::TwipsBox;

// Checks the main window against fixed layout data: each control's rectangle, mapped into the
// container it is measured from, must equal its twips box converted to pixels by ui::ToPixels.
// Parameterised suites give one test per placed control, per channel and per startup caption. The
// channel cases come from grids written out by hand in AllChannels rather than from the layout
// tables, so the two sources check each other. Other tests check start state: the form's size and
// flags, tab names, scroll bar range, captions, menus, the dump box's font and clipping, and that
// captions fit their controls.
QRect PixelsOf(TwipsBox box) { return ui::ToPixels(box); }

// A control's rectangle in the coordinates of the container the layout measures it from.
QRect RectIn(const QWidget* control, const QWidget* container) {
  // mapTo walks through any parents in between, such as a tab page inside SSTab1, so the position
  // is relative to the container. The size is taken as is, and comparing whole QRects checks place
  // and size together.
  return QRect(control->mapTo(container, QPoint(0, 0)), control->size());
}

// Equal minimum and maximum sizes keep the form from being resized. The flags allow a close button
// but no minimize or maximize box.
TEST_F(WindowTest, FormIsFixedSizeWithCaptionBackgroundAndCloseBoxOnly) {
  EXPECT_EQ(window->objectName(), "Form1");
  EXPECT_EQ(window->windowTitle(), "Quorvane Telemetry Decoder");
  EXPECT_EQ(window->centralWidget()->size(), QSize(718, 678));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->centralWidget()->palette().color(QPalette::Window), QColor(240, 240, 240));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// One row of the layout table. The box is in twips and converted only when compared. The container
// name "ClientArea" is resolved to the window's central widget instead of being looked up by name.
struct PlacedControl {
  const char* name;
  const char* container;  // objectName of the container the place is measured from
  TwipsBox box;
};

class ControlPlaceTest : public WindowTest, public ::testing::WithParamInterface<PlacedControl> {};

TEST_P(ControlPlaceTest, ControlSitsAtItsPlace) {
  const PlacedControl& control = GetParam();
  auto* widget = Find<QWidget>(control.name);
  ASSERT_NE(widget, nullptr) << control.name;
  // Any other container is found by object name, and the ASSERT below stops the case if it is
  // missing instead of comparing against a null widget.
  const QWidget* container = QString(control.container) == "ClientArea"
                                 ? window->centralWidget()
                                 : Find<QWidget>(control.container);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(RectIn(widget, container), PixelsOf(control.box)) << control.name;
}

INSTANTIATE_TEST_SUITE_P(
    Layout, ControlPlaceTest,
    ::testing::Values(PlacedControl{"SSTab1", "ClientArea", {120, 120, 10575, 4335}},
                      PlacedControl{"Label3", "ClientArea", {120, 4560, 5535, 255}},
                      PlacedControl{"Label10", "ClientArea", {7440, 4560, 3135, 255}},
                      PlacedControl{"Frame1", "ClientArea", {120, 4920, 10575, 4695}},
                      PlacedControl{"Command1", "ClientArea", {120, 9720, 495, 315}},
                      PlacedControl{"Text4", "ClientArea", {720, 9720, 7215, 285}},
                      PlacedControl{"Text2", "ClientArea", {8280, 9720, 1095, 285}},
                      PlacedControl{"HScroll1", "ClientArea", {9480, 9720, 1215, 375}},
                      PlacedControl{"MSChart1", "Frame1", {120, 240, 10335, 4335}},
                      PlacedControl{"Check1", "Frame1", {10080, 4320, 375, 255}},
                      PlacedControl{"List3", "ClientArea", {11760, 360, 8055, 2010}},
                      PlacedControl{"Label1", "ClientArea", {120, 12960, 9015, 375}},
                      PlacedControl{"Label4", "SSTab1", {360, 3960, 3375, 255}},
                      PlacedControl{"Label5", "SSTab1", {3840, 3960, 3255, 255}},
                      PlacedControl{"Label6", "SSTab1", {7320, 3960, 3135, 255}},
                      PlacedControl{"Label7", "SSTab1", {360, 3960, 3375, 255}},
                      PlacedControl{"Label8", "SSTab1", {3840, 3960, 3255, 255}},
                      PlacedControl{"Label9", "SSTab1", {7320, 3960, 3135, 255}},
                      PlacedControl{"Text5", "SSTab1", {120, 480, 10335, 5055}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where each channel's controls live and where they sit, from the layout's grid.
struct ChannelCase {
  int channel;
  ChannelHome home;
  // top and selectorLeft are in twips, measured from SSTab1 for channels on a tab and from the
  // central widget for off-screen ones.
  int top;
  int selectorLeft;
};

class ChannelPlaceTest : public WindowTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelPlaceTest, ChannelControlsSitOnTheirTabAtTheirPlace) {
  const ChannelCase& expected = GetParam();
  const int channel = expected.channel;
  auto* selector = Find<QRadioButton>(QString("Option1_%1").arg(channel));
  auto* valueBox = Find<QLineEdit>(QString("Text1_%1").arg(channel));
  auto* unitLabel = Find<QLabel>(QString("Label2_%1").arg(channel));
  ASSERT_TRUE(selector && valueBox && unitLabel);

  auto* tabs = Find<QTabWidget>("SSTab1");
  // The page is the parent's object name that all three controls must have. The container is what
  // their rectangles are measured from, so tab channels are placed relative to the tab widget, not
  // to their page.
  const char* page = expected.home == ChannelHome::Telemetry0Tab   ? "Telemetry0Page"
                     : expected.home == ChannelHome::Telemetry1Tab ? "Telemetry1Page"
                                                                   : "ClientArea";
  const QWidget* container =
      expected.home == ChannelHome::OffScreen ? window->centralWidget() : tabs;
  for (QWidget* control : {static_cast<QWidget*>(selector), static_cast<QWidget*>(valueBox),
                           static_cast<QWidget*>(unitLabel)}) {
    EXPECT_EQ(control->parentWidget()->objectName(), page) << control->objectName().toStdString();
  }
  // The value box and unit label stand 2040 and 2880 twips right of the selector.
  EXPECT_EQ(RectIn(selector, container),
            PixelsOf({expected.selectorLeft, expected.top, 1935, 255}));
  // For example, channel 0 in row 0, column 0 has its selector at (120, 480) sized 1935x255, its
  // value box at (2160, 480) sized 735x285, and its unit label at (3000, 480) sized 375x255.
  EXPECT_EQ(RectIn(valueBox, container),
            PixelsOf({expected.selectorLeft + 2040, expected.top, 735, 285}));
  EXPECT_EQ(RectIn(unitLabel, container),
            PixelsOf({expected.selectorLeft + 2880, expected.top, 375, 255}));
  if (expected.home == ChannelHome::OffScreen) {
    // Off-screen selectors start at or past the right edge of the client area, so they are never
    // visible. For example, channel 81 sits at left 11880 twips.
    EXPECT_GE(selector->x(), window->centralWidget()->width());
  }

  // Start state: not selected, an empty read-only box on the window's grey.
  EXPECT_FALSE(selector->isChecked());
  EXPECT_TRUE(valueBox->text().isEmpty());
  EXPECT_TRUE(valueBox->isReadOnly());
  EXPECT_EQ(valueBox->palette().color(QPalette::Base), QColor(240, 240, 240));
}

// Each row's top is 480 + 240 * row twips, so row 13 sits at 3600. A -1 marks an empty cell: tab 1
// leaves rows 6 and 7 blank. Off-screen channels are stacked in two columns: nine at left 11880
// from top 8040, and channels 84 to 87 at left 12000 from top 4440.
std::vector<ChannelCase> AllChannels() {
  // Independent of the layout tables: the grid written out row by row.
  const int kTab0[14][3] = {{0, 1, 2},    {3, 4, 5},    {6, 7, 8},    {10, 11, 12}, {14, 15, 16},
                            {9, 13, 28},  {25, 26, 27}, {17, 18, 19}, {20, 22, 24}, {29, 21, 23},
                            {36, 38, 40}, {44, 37, 39}, {30, 31, 32}, {33, 34, 35}};
  const int kTab1[14][3] = {{41, 42, 43}, {45, 46, 47}, {48, 49, 64}, {52, 51, 50}, {61, 60, 53},
                            {62, 63, 65}, {-1, -1, -1}, {-1, -1, -1}, {67, 66, 68}, {70, 69, 71},
                            {73, 72, 74}, {76, 75, 77}, {79, 78, 80}, {88, 89, 90}};
  const int kLefts[3] = {120, 3600, 7080};
  std::vector<ChannelCase> cases;
  for (int row = 0; row < 14; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int top = 480 + 240 * row;
      cases.push_back({kTab0[row][column], ChannelHome::Telemetry0Tab, top, kLefts[column]});
      if (kTab1[row][column] >= 0) {
        cases.push_back({kTab1[row][column], ChannelHome::Telemetry1Tab, top, kLefts[column]});
      }
    }
  }
  const int kRightColumn[9] = {81, 82, 83, 54, 55, 56, 57, 58, 59};
  for (int k = 0; k < 9; ++k) {
    cases.push_back({kRightColumn[k], ChannelHome::OffScreen, 8040 + 240 * k, 11880});
  }
  for (int k = 0; k < 4; ++k) {
    cases.push_back({84 + k, ChannelHome::OffScreen, 4440 + 240 * k, 12000});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Layout, ChannelPlaceTest, ::testing::ValuesIn(AllChannels()),
                         [](const auto& info) {
                           return "Channel" + std::to_string(info.param.channel);
                         });

TEST(ChannelPlaces, EveryChannelIsPlacedExactlyOnce) {
  // 42 + 36 + 13 channels: the grids above name every channel once.
  const std::vector<ChannelCase> cases = AllChannels();
  // 42 cells on tab 0, 36 filled cells on tab 1 and 13 off screen give 91 cases.
  ASSERT_EQ(cases.size(), 91u);
  std::vector<int> seen(91, 0);
  for (const ChannelCase& c : cases) ++seen[c.channel];
  // With 91 cases filling 91 counters, exactly 91 counts of one means each channel 0 to 90 appears
  // once, with no gaps and no duplicates.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 91);
}

TEST_F(WindowTest, ControlsStartAsLaidOut) {
  auto* tabs = Find<QTabWidget>("SSTab1");
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Telemetry 0");
  EXPECT_EQ(tabs->tabText(1), "Telemetry 1");
  EXPECT_EQ(tabs->tabText(2), "debug");
  EXPECT_EQ(tabs->currentIndex(), 0);

  // The record selector starts at 1 with a step of 1. Its maximum is the largest positive 16-bit
  // value.
  auto* scroll = Find<QScrollBar>("HScroll1");
  EXPECT_EQ(scroll->minimum(), 1);
  EXPECT_EQ(scroll->maximum(), 32767);
  EXPECT_EQ(scroll->value(), 1);
  EXPECT_EQ(scroll->singleStep(), 1);

  auto* check = Find<QCheckBox>("Check1");
  EXPECT_EQ(check->text(), "B");
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(Find<QWidget>("MSChart1")->toolTip(), "graphical value");
  EXPECT_TRUE(Find<QGroupBox>("Frame1")->title().isEmpty());
  EXPECT_TRUE(Find<QGroupBox>("Frame1")->font().bold());
  EXPECT_TRUE(Find<QLabel>("Label3")->font().bold());

  auto* button = Find<QPushButton>("Command1");
  EXPECT_EQ(button->text(), "S");
  EXPECT_TRUE(button->isVisible());

  auto* status = Find<QLineEdit>("Text4");
  EXPECT_TRUE(status->isReadOnly());
  EXPECT_FALSE(status->hasFrame());
  EXPECT_EQ(status->palette().color(QPalette::Text), QColor(128, 128, 128));
  auto* counter = Find<QLineEdit>("Text2");
  EXPECT_TRUE(counter->isReadOnly());
  EXPECT_TRUE(counter->alignment().testFlag(Qt::AlignRight));

  // These texts are filled only once a capture is shown. Label1 keeps its own name as text.
  for (const char* name : {"Text2", "Text4", "Label3", "Label6", "Label9", "Label10"}) {
    EXPECT_TRUE(Text(name).isEmpty()) << name;
  }
  EXPECT_EQ(Text("Label1"), "Label1");
  EXPECT_TRUE(Find<QListWidget>("List3")->isSortingEnabled());
  EXPECT_EQ(Find<QListWidget>("List3")->count(), 0);
}

TEST_F(WindowTest, FrameDumpIsFixedPitchEditableAndCutOffByItsTab) {
  auto* dump = Find<QPlainTextEdit>("Text5");
  // The columns of the dump line up: every character of a dump line has the same advance.
  const QFontMetrics metrics(dump->font());
  // The hex digits, space, colon and the letters i, M and W must each advance exactly as far as
  // '0' does.
  for (QChar character : QString("0123456789ABCDEF :iMW")) {
    EXPECT_EQ(metrics.horizontalAdvance(character), metrics.horizontalAdvance(QChar('0')))
        << QString(character).toStdString();
  }
  EXPECT_TRUE(dump->font().bold());
  EXPECT_FALSE(dump->isReadOnly());
  EXPECT_TRUE(dump->toPlainText().isEmpty());
  EXPECT_EQ(dump->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(dump->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // Its page ends above the box's lower edge, so the horizontal scroll bar is out of sight.
  auto* tabs = Find<QTabWidget>("SSTab1");
  tabs->setCurrentIndex(2);
  auto* page = dump->parentWidget();
  // The page's lower edge lies within the tab widget, but the dump's geometry reaches below the
  // page. The page therefore clips the dump's bottom, and the horizontal scroll bar's visible
  // height is less than its full height.
  EXPECT_LE(page->mapTo(tabs, QPoint(0, page->height())).y(), tabs->height());
  EXPECT_GT(dump->geometry().bottom(), page->rect().bottom());
  EXPECT_FALSE(dump->horizontalScrollBar()->visibleRegion().boundingRect().height() ==
               dump->horizontalScrollBar()->height());
}

// The room a button leaves for its caption after the indicator, as the style draws it.
int CaptionRoom(const QAbstractButton* button, QStyle::SubElement contents) {
  // The option is filled from the button's state and caption so the style measures the same
  // contents area it draws. The width of that sub-element is the room left after the indicator.
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(contents, &option, button).width();
}

// What the user reads is not cut: every caption and unit is narrower than the room its control
// gives it.
TEST_F(WindowTest, CaptionsUnitsAndTheChartSwitchFitTheirControls) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const QRadioButton* selector = window->channels().Option1[channel];
    // Each radio caption must fit the contents area the style gives it, and each unit text must
    // fit the label's contentsRect, so neither is cut off.
    EXPECT_LE(selector->fontMetrics().horizontalAdvance(selector->text()),
              CaptionRoom(selector, QStyle::SE_RadioButtonContents))
        << channel << " " << selector->text().toStdString();
    const QLabel* unit = window->channels().Label2[channel];
    EXPECT_LE(unit->fontMetrics().horizontalAdvance(unit->text()), unit->contentsRect().width())
        << channel << " " << unit->text().toStdString();
  }
  auto* check = Find<QCheckBox>("Check1");
  EXPECT_LE(check->fontMetrics().horizontalAdvance(check->text()),
            CaptionRoom(check, QStyle::SE_CheckBoxContents));
}

TEST_F(WindowTest, ScreenshotCanvasIsHiddenAndCoversTheClientArea) {
  auto* canvas = Find<QLabel>("Picture2");
  EXPECT_FALSE(canvas->isVisible());
  // The hidden canvas's geometry must equal the client area's full rectangle, starting at (0, 0).
  EXPECT_EQ(canvas->geometry(), window->centralWidget()->rect());
}

TEST_F(WindowTest, MenusHoldTheirCommands) {
  QStringList bar;
  for (QAction* action : window->menuBar()->actions()) bar.append(action->text());
  // This is the order of the top-level menus. MnuInfo is a plain action with no submenu, as the
  // last check below confirms.
  EXPECT_EQ(bar, QStringList({"File", "TLM File", "Mission", "Alarms", "Info"}));
  // Without a limits file there are no alarms to show.
  EXPECT_FALSE(Find<QAction>("MnuAlarms")->isVisible());
  EXPECT_EQ(Find<QAction>("MenuFileOpen")->text(), "Open KISS File");
  EXPECT_EQ(Find<QAction>("MenuFileExit")->text(), "Exit");
  EXPECT_EQ(Find<QAction>("WriteCSVFile")->text(), "Write CSV File");
  EXPECT_EQ(Find<QAction>("WriteTLMFile")->text(), "Write TLM File");
  EXPECT_EQ(Find<QAction>("AddToMissionArchive")->text(), "Add to mission archive");
  EXPECT_EQ(Find<QAction>("ShowMissionWindow")->text(), "Mission window");
  EXPECT_EQ(Find<QAction>("MnuInfo")->menu(), nullptr);
}

struct ChannelTextCase {
  int channel;
  const char* caption;
  const char* unit;
};

class ChannelTextTest : public WindowTest, public ::testing::WithParamInterface<ChannelTextCase> {};

// Some captions repeat across channels: 0 and 10, 8 and 18, 9 and 19. Channel 47's unit is a
// single space, which is not the same as an empty string.
TEST_P(ChannelTextTest, StartUpWritesCaptionsAndUnits) {
  const ChannelTextCase& expected = GetParam();
  EXPECT_EQ(window->channels().Option1[expected.channel]->text(), expected.caption);
  EXPECT_EQ(window->channels().Label2[expected.channel]->text(), expected.unit);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, ChannelTextTest,
    ::testing::Values(
        ChannelTextCase{0, "Firmware Version", ""}, ChannelTextCase{10, "Firmware Version", ""},
        ChannelTextCase{8, "Battery Mode", ""}, ChannelTextCase{9, "Battery Voltage", "mV"},
        ChannelTextCase{18, "Battery Mode", ""}, ChannelTextCase{19, "Battery Voltage", "mV"},
        ChannelTextCase{2, "Position X", "km"}, ChannelTextCase{47, "est Gyro Bias Yaw", " "},
        ChannelTextCase{50, "est Ang Rate Yaw", ""}, ChannelTextCase{44, "est Attitude q4", ""},
        ChannelTextCase{86, "Deploy Status", ""}),
    [](const auto& info) { return "Channel" + std::to_string(info.param.channel); });

}  // namespace
}  // namespace quorvane::testing
