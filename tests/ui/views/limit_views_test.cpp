// Limits in the window: value boxes coloured by the state at the record on screen, the Alarms
// window and its acknowledgements, the count in the status line, bound lines on the chart, and
// a window without limits that looks exactly as before.
#include <QChart>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QLineSeries>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QValueAxis>
#include <algorithm>

#include "ui/capture_fixtures.h"
#include "ui/chart/channel_chart.h"
#include "ui/commands/alarms_command.h"
#include "ui/views/alarm_list_model.h"
#include "ui/views/alarms_window.h"
#include "ui/views/limit_box_colours.h"
#include "ui/widgets/window_style.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

constexpr int kVelocityX = 5;   // short record k holds k km/s
constexpr int kPositionY = 13;  // long record k holds k km
// Channel 30 has no limits, so its box serves as the plain, uncoloured reference.
constexpr int kCurrUhf = 30;

// Short records 1..3 turn red at 2; long records 1..4 turn yellow at 3 and red at 4.
const char kLimits[] =
    "# window test limits\n"
    "[default]\n"
    "short:Velocity X = red ..1.5\n"
    "long:Position Y = yellow ..2.5, red ..3.5\n";

class LimitViewsTest : public WindowTest {
 protected:
  // Does nothing, so each test can write its limits file before StartWith creates the window.
  void SetUp() override {}

  // Writes limits.conf when given, builds the window, lets queued events run, then opens a small
  // capture through the dialog. A second call replaces the window.
  void StartWith(const char* limits) {
    if (limits != nullptr) {
      QFile file(programDirectory.filePath("limits.conf"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(limits);
    }
    CreateWindow();
    QCoreApplication::processEvents();
    OpenThroughDialog({WriteCapture(captures, "pass.kss", SmallCapture(3, 4))});
  }
  QScrollBar* Scroll() const { return Find<QScrollBar>("HScroll1"); }
  // A box's background is its palette's Base colour, the role the limit colouring is read from.
  QColor Background(int channel) const {
    return window->channels().Text1[channel]->palette().color(QPalette::Base);
  }
  QColor TextColour(int channel) const {
    return window->channels().Text1[channel]->palette().color(QPalette::Text);
  }
  ui::AlarmsWindow& OpenAlarms() {
    Trigger("MnuAlarms");
    return *window->alarms().alarmsWindow();
  }
  QString Cell(ui::AlarmsWindow& alarms, int row, int column) {
    return alarms.model().index(row, column).data().toString();
  }
  // The visible horizontal lines on the chart and their values.
  std::vector<double> BoundLines() const {
    std::vector<double> values;
    const ui::ChannelChart& chart = *window->findChild<ui::ChannelChart*>("MSChart1");
    for (QAbstractSeries* series : chart.chart()->series()) {
      auto* line = qobject_cast<QLineSeries*>(series);
      if (line == nullptr || !line->isVisible() || line->count() != 2) continue;
      if (line->at(0).y() == line->at(1).y()) values.push_back(line->at(0).y());
    }
    return values;
  }
};

TEST_F(LimitViewsTest, BoxesShowTheStateOfTheRecordOnScreenWithReadableText) {
  StartWith(kLimits);
  const QColor plain = Background(kCurrUhf);
  const QColor plainText = TextColour(kCurrUhf);
  // The selected box (channel 5 from the start) keeps the grey the record view leaves it.
  const QColor selected = ui::kFormBackground;
  const struct {
    int position;
    QColor velocity;
    QColor position_y;
  } steps[] = {
      {1, selected, plain},
      {2, ui::kRedAlarmBackground, plain},
      {3, ui::kRedAlarmBackground, ui::kYellowAlarmBackground},
      {1, selected, plain},
  };
  for (const auto& step : steps) {
    Scroll()->setValue(step.position);
    SCOPED_TRACE(step.position);
    EXPECT_EQ(Background(kVelocityX), step.velocity);
    EXPECT_EQ(Background(kPositionY), step.position_y);
    EXPECT_EQ(Background(kCurrUhf), plain);
    // Yellow boxes get black text; uncoloured boxes keep the plain text colour.
    EXPECT_EQ(TextColour(kPositionY), step.position_y == plain ? plainText : QColor(Qt::black));
  }
  // A red box whose channel is deselected stays red; the record view's new white shows once it
  // is green again, or has no record on screen.
  Scroll()->setValue(2);
  // Choosing another channel deselects the velocity box, which must stay red while its record is
  // over the limit.
  window->channels().Option1[kCurrUhf]->click();
  EXPECT_EQ(Background(kVelocityX), ui::kRedAlarmBackground);
  EXPECT_EQ(TextColour(kVelocityX), QColor(Qt::white));
  // Position 4 has no short record, so velocity goes white, while position Y at 4 exceeds 3.5 and
  // turns red with white text.
  Scroll()->setValue(4);  // past the last short record
  EXPECT_EQ(Background(kVelocityX), ui::kWhite);
  EXPECT_EQ(TextColour(kVelocityX), plainText);
  EXPECT_EQ(Background(kPositionY), ui::kRedAlarmBackground);
  EXPECT_EQ(TextColour(kPositionY), QColor(Qt::white));
  Scroll()->setValue(1);
  EXPECT_EQ(Background(kVelocityX), ui::kWhite);
  EXPECT_EQ(Background(kPositionY), plain);
  EXPECT_EQ(TextColour(kPositionY), plainText);
}

TEST_F(LimitViewsTest, AlarmsWindowListsChangesNewestFirstAndAcknowledges) {
  StartWith(kLimits);
  const QSize mainSize = window->size();
  ui::AlarmsWindow& alarms = OpenAlarms();
  EXPECT_TRUE(alarms.isVisible());
  EXPECT_TRUE(alarms.isWindow());
  // Opening the alarms window leaves the main window's size unchanged.
  EXPECT_EQ(window->size(), mainSize);

  using Model = ui::AlarmListModel;
  ASSERT_EQ(alarms.model().rowCount(), 3);
  // Rows are listed newest first: the red and yellow changes of position Y, then the velocity
  // change.
  const QStringList expected[] = {
      {"4", "2018-12-09 14:00:06", "long:Position Y", "4", "yellow-high", "red-high"},
      {"3", "2018-12-09 14:00:05", "long:Position Y", "3", "green", "yellow-high"},
      {"2", "2018-12-09 14:00:01", "short:Velocity X", "2", "green", "red-high"},
  };
  for (int row = 0; row < 3; ++row) {
    QStringList cells;
    for (int column = 0; column < Model::ColumnCount; ++column)
      cells.append(Cell(alarms, row, column));
    EXPECT_EQ(cells, expected[row]) << row;
  }
  // The status line counts unacknowledged alarms: two red and one yellow before any
  // acknowledgement.
  EXPECT_TRUE(Text("Text4").endsWith("  |  2 red and 1 yellow alarms unacknowledged"))
      << Text("Text4").toStdString();

  alarms.list().selectRow(1);
  alarms.findChild<QPushButton*>("AcknowledgeAlarm")->click();
  // Acknowledging row 1, the yellow change, unbolds only that row, and the yellow count drops to
  // 0.
  EXPECT_FALSE(alarms.model().index(1, 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(alarms.model().index(0, 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(Text("Text4").endsWith("  |  2 red and 0 yellow alarms unacknowledged"));

  alarms.findChild<QPushButton*>("AcknowledgeAllAlarms")->click();
  // With everything acknowledged, the status line drops the alarm count.
  EXPECT_FALSE(Text("Text4").contains("alarms")) << Text("Text4").toStdString();
  // Acknowledged alarms stay listed: the list is the batch's history.
  EXPECT_EQ(alarms.model().rowCount(), 3);

  // A new batch starts a new history.
  OpenThroughDialog({WriteCapture(captures, "quiet.kss", SmallCapture(1, 1))});
  // A capture with one record of each kind produces no alarms, and the list starts empty.
  EXPECT_EQ(alarms.model().rowCount(), 0);
}

TEST_F(LimitViewsTest, ChartOfAChannelWithNumericLimitsDrawsItsBounds) {
  StartWith(kLimits);
  window->channels().Option1[kPositionY]->click();
  std::vector<double> bounds = BoundLines();
  std::ranges::sort(bounds);
  // The two values are the yellow and red bounds of long:Position Y in kLimits.
  EXPECT_EQ(bounds, (std::vector<double>{2.5, 3.5}));
  window->channels().Option1[kCurrUhf]->click();
  // The Curr UHF chart has no limits, so it gets no bound lines.
  EXPECT_TRUE(BoundLines().empty());
}

TEST_F(LimitViewsTest, ChartBoundsOutsideTheValuesWidenTheValueAxis) {
  StartWith("[default]\nlong:Position Y = red -50..1000\n");
  window->channels().Option1[kPositionY]->click();
  const QValueAxis* axis = window->findChild<ui::ChannelChart*>("MSChart1")->valueAxis();
  // Records hold 1 to 4 km, so the axis must be stretched to take in −50 and 1000.
  EXPECT_LE(axis->min(), -50);
  EXPECT_GE(axis->max(), 1000);
}

TEST_F(LimitViewsTest, WithoutAlarmsTheWindowLooksAsWithoutLimits) {
  StartWith(nullptr);
  EXPECT_FALSE(Find<QAction>("MnuAlarms")->isVisible());
  Scroll()->setValue(3);
  const QImage without = window->centralWidget()->grab().toImage();

  // Limits are loaded and the Alarms menu appears, yet record 3 must look pixel for pixel as it
  // did without any.
  StartWith("[default]\nlong:Position Y = red ..100\nshort:Battery Mode = red SAFE\n");
  EXPECT_TRUE(Find<QAction>("MnuAlarms")->isVisible());
  Scroll()->setValue(3);
  EXPECT_TRUE(window->centralWidget()->grab().toImage() == without);
}

TEST_F(LimitViewsTest, WrongLimitsFileIsRefusedWholeWithLineAndReason) {
  StartWith("[default]\nlong:Position Y = red ..3.5\nlong:Position W = red ..1\n");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("The limits file was not used:\n" +
                                     programDirectory.filePath("limits.conf") +
                                     ":3: unknown channel \"long:Position W\""))
      << messages[0].toStdString();
  EXPECT_FALSE(Find<QAction>("MnuAlarms")->isVisible());
  window->channels().Option1[kCurrUhf]->click();
  Scroll()->setValue(4);
  EXPECT_EQ(Background(kPositionY), ui::kWhite);
}

TEST_F(LimitViewsTest, ConfIniNamesAnotherLimitsFile) {
  QFile config(programDirectory.filePath("conf.ini"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  // The LIMITS key names the limits file, found in the program directory.
  config.write("LIMITS = tvac.conf\r\n");
  config.close();
  QFile limits(programDirectory.filePath("tvac.conf"));
  ASSERT_TRUE(limits.open(QIODevice::WriteOnly));
  limits.write(kLimits);
  limits.close();
  // StartWith writes no limits.conf, so only tvac.conf can colour the box.
  StartWith(nullptr);
  window->channels().Option1[kPositionY]->click();
  Scroll()->setValue(4);
  EXPECT_EQ(Background(kPositionY), ui::kRedAlarmBackground);
}

}  // namespace
}  // namespace quorvane::testing
