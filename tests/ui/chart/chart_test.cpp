// The chart of the selected channel: single or group charts by the key state, row counts,
// label spacing, bars or lines, and row labels.
#include <QCategoryAxis>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineSeries>
#include <QTest>

#include "telemetry/channel_catalogue.h"
#include "ui/chart/bar_layer.h"
#include "ui/chart/channel_chart.h"
#include "ui/chart/chart_fixture.h"
#include "ui/chart/chart_settings.h"

namespace quorvane::testing {
namespace {

// Unlike the window fixture, this one neither activates the window nor adds a quarter to the
// values, so every record p holds 100 * channel + p.
class ChartTest : public ChartControlsTest {
 protected:
  const ui::ChartSettings& Settings() const { return Chart().settings(); }
  QStringList Legends() const {
    QStringList texts;
    // Only the first columnCount legend texts are read.
    for (int k = 0; k < Settings().columnCount; ++k) texts.append(Settings().legendTexts[k]);
    return texts;
  }
  // Fills `count` records of a table; record p holds 100 * channel + p in every channel.
  void FillTable(FrameKind kind, int count, const std::string& rxTime = "2018-12-09 12:34:56") {
    FillRecords(
        kind, count, [](int channel, int p) { return 100.0 * channel + p; },
        [rxTime](int) { return rxTime; });
  }
  // The box is checked for bars and unchecked for lines, as the tests that click it show.
  QCheckBox* Bars() const { return Find<QCheckBox>("Check1"); }
};

TEST_F(ChartTest, SingleChannelChartsItsOwnTableAsBars) {
  // The two tables get different counts, so rowCount shows which one is charted: 4 for the short
  // table.
  FillTable(FrameKind::Short, 4);
  FillTable(FrameKind::Long, 6);
  Select(2);
  EXPECT_EQ(Settings().rowCount, 4);
  EXPECT_EQ(Settings().columnCount, 1);
  // A single chart expects legend location 5 and a pen width of 1 for bars.
  EXPECT_EQ(Settings().legendLocation, 5);
  EXPECT_EQ(Legends(), QStringList({"Position X"}));
  EXPECT_EQ(Settings().chartType, ui::ChartType::Bars);
  EXPECT_EQ(Settings().penWidth, 1.0f);
  // Channel 2 holds 200 + p for records 1 to 4.
  EXPECT_EQ(Settings().data[0], (std::vector<double>{201, 202, 203, 204}));
  // Drawn as one series of four bars; the line series only holds the legend entry.
  ASSERT_EQ(Chart().barLayer().bars().size(), 1u);
  EXPECT_EQ(Chart().barLayer().bars()[0].values, Settings().data[0]);
  EXPECT_EQ(Chart().lineSeries(0)->count(), 0);
  EXPECT_EQ(Chart().lineSeries(0)->name(), "Position X");

  // Channel 12 bears the same caption but charts the long table.
  Select(12);
  EXPECT_EQ(Settings().rowCount, 6);
  // The last of channel 12's six long records is 1200 + 6.
  EXPECT_EQ(Settings().data[0].back(), 1206);
}

// selected is the channel clicked with Shift held; charted lists the channels of the group chart
// in column order.
struct GroupCase {
  int selected;
  std::vector<int> charted;  // empty: the chart stays as it was
};

class GroupChartTest : public ChartTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupChartTest, ShiftChartsTheChannelsGroup) {
  FillTable(FrameKind::Short, 3);
  FillTable(FrameKind::Long, 5);
  // A plain chart of channel 9 is the baseline for the cases that draw no group.
  Select(9);  // a single chart to compare with
  const ui::ChartSettings before = Settings();
  const QString titleBefore = Find<QGroupBox>("Frame1")->title();
  SelectWithShift(GetParam().selected);

  // The selection moves to the clicked channel even when no group chart is drawn.
  EXPECT_EQ(window->batch().SelectedChannel(), GetParam().selected);
  const std::vector<int>& charted = GetParam().charted;
  // For a channel with no group, columns, legends, data and frame title must all stay those of
  // channel 9.
  if (charted.empty()) {
    EXPECT_EQ(Settings().columnCount, before.columnCount);
    EXPECT_EQ(Settings().legendTexts, before.legendTexts);
    EXPECT_EQ(Settings().data[0], before.data[0]);
    EXPECT_EQ(Find<QGroupBox>("Frame1")->title(), titleBefore) << "the title names what is drawn";
    return;
  }
  // Every group in these cases reads the long table of 5 rows.
  EXPECT_EQ(Settings().rowCount, 5);
  EXPECT_EQ(Settings().columnCount, 3);
  // The three colours belong to columns 0, 1 and 2 in that order, for the bars and for the
  // legend's line series alike.
  const QColor colours[] = {QColor(70, 130, 180), QColor(34, 139, 34), QColor(176, 48, 96)};
  for (int k = 0; k < 3; ++k) {
    const auto& channel = Channel(charted[k]);
    EXPECT_EQ(Settings().legendTexts[k],
              QString::fromUtf8(channel.caption.data(), channel.caption.size()));
    EXPECT_EQ(Settings().seriesColours[k], colours[k]);
    // Each column starts with record 1, which holds 100 * channel + 1.
    EXPECT_EQ(Settings().data[k].front(), 100.0 * charted[k] + 1);
    ASSERT_EQ(Chart().barLayer().bars().size(), 3u);
    EXPECT_EQ(Chart().barLayer().bars()[k].fill, colours[k]);
    EXPECT_EQ(Chart().barLayer().bars()[k].values.front(), 100.0 * charted[k] + 1);
    EXPECT_EQ(Chart().lineSeries(k)->pen().color(), colours[k]) << "legend colour";
  }
}

INSTANTIATE_TEST_SUITE_P(Charts, GroupChartTest,
                         ::testing::Values(GroupCase{13, {12, 13, 14}}, GroupCase{17, {15, 16, 17}},
                                           GroupCase{36, {35, 36, 37}}, GroupCase{40, {38, 39, 40}},
                                           GroupCase{45, {45, 46, 47}}, GroupCase{49, {48, 49, 50}},
                                           GroupCase{53, {51, 52, 53}}, GroupCase{70, {68, 70, 72}},
                                           GroupCase{68, {68, 70, 72}}, GroupCase{71, {69, 71, 72}},
                                           GroupCase{72, {}}, GroupCase{5, {}}, GroupCase{20, {}}),
                         [](const auto& info) {
                           // Case names are built from the selected channel, such as Channel13.
                           return "Channel" + std::to_string(info.param.selected);
                         });

TEST_F(ChartTest, GroupFrameCaptionStillNamesTheSelectedChannel) {
  FillTable(FrameKind::Long, 2);
  SelectWithShift(13);
  // A group chart of channel 13 still shows that channel's caption with its unit in the frame
  // title.
  EXPECT_EQ(Find<QGroupBox>("Frame1")->title(), "Position Y (km)");
}

TEST_F(ChartTest, ShiftStillHeldFromBeforeChartsTheChannelAlone) {
  FillTable(FrameKind::Long, 5);
  // Shift is pressed before the first click, so that click charts the group of three.
  QTest::keyPress(window.get(), Qt::Key_Shift);
  Select(13);
  EXPECT_EQ(Settings().columnCount, 3);
  Select(15);  // Shift is still down, but it was already counted
  QTest::keyRelease(window.get(), Qt::Key_Shift);
  EXPECT_EQ(Settings().columnCount, 1);
  EXPECT_EQ(Legends(), QStringList({"Velocity X"}));
}

// keyClick presses and releases Shift before the click, so the key is up when the click is
// handled.
TEST_F(ChartTest, ShiftPressedAndReleasedBeforeTheClickDoesNotCount) {
  FillTable(FrameKind::Long, 5);
  QTest::keyClick(window.get(), Qt::Key_Shift);
  Select(13);
  EXPECT_EQ(Settings().columnCount, 1);
}

TEST_F(ChartTest, RightMouseButtonHeldChartsTheGroup) {
  FillTable(FrameKind::Long, 5);
  QWidget* tabs = Find<QWidget>("SSTab1");
  // A right button held on the tab control counts like Shift, so channel 39 charts its group of
  // three.
  QTest::mousePress(tabs, Qt::RightButton);
  Select(39);
  QTest::mouseRelease(tabs, Qt::RightButton);
  EXPECT_EQ(Legends(),
            QStringList({"Solar Input Curr X", "Solar Input Curr Y", "Solar Input Curr Z"}));
}

// divisions is the expected label and tick spacing, checked only when autoScale is false.
struct ScalingCase {
  bool group;
  int rows;
  bool autoScale;
  int divisions;  // when not automatic
};

class ScalingTest : public ChartTest, public ::testing::WithParamInterface<ScalingCase> {};

TEST_P(ScalingTest, RowAxisLabelsEveryNthRowAboveTheThreshold) {
  const ScalingCase& expected = GetParam();
  // Single charts keep automatic scaling up to 100 rows and groups up to 40. Above that, the
  // expected divisions equal rows / 50 for a single chart and rows / 40 for a group, rounded half
  // to even: 175 / 50 = 3.5 gives 4, and 60 / 40 = 1.5 gives 2.
  FillTable(FrameKind::Long, expected.rows);
  if (expected.group) {
    SelectWithShift(13);
  } else {
    Select(13);
  }
  ASSERT_EQ(Settings().columnCount, expected.group ? 3 : 1);
  EXPECT_EQ(Settings().rowCount, expected.rows);
  EXPECT_EQ(Settings().autoScale, expected.autoScale);
  if (!expected.autoScale) {
    EXPECT_EQ(Settings().divisionsPerLabel, expected.divisions);
    EXPECT_EQ(Settings().divisionsPerTick, expected.divisions);
    EXPECT_EQ(Chart().LabelStep(), expected.divisions);
  }
  // One axis label per labelled row.
  const int step = Chart().LabelStep();
  // This is the count of rows divided by step, rounded up: 101 rows with step 2 give 51 labels,
  // and 150 rows with step 3 give 50.
  EXPECT_EQ(Chart().rowAxis()->count(), (expected.rows + step - 1) / step);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, ScalingTest,
    ::testing::Values(ScalingCase{false, 100, true, 0}, ScalingCase{false, 101, false, 2},
                      ScalingCase{false, 125, false, 2}, ScalingCase{false, 150, false, 3},
                      ScalingCase{false, 175, false, 4}, ScalingCase{false, 1000, false, 20},
                      ScalingCase{true, 40, true, 0}, ScalingCase{true, 41, false, 1},
                      ScalingCase{true, 60, false, 2}, ScalingCase{true, 100, false, 2},
                      ScalingCase{true, 140, false, 4}),
    [](const auto& info) {
      // Names read like Single100Rows or Group41Rows.
      return (info.param.group ? "Group" : "Single") + std::to_string(info.param.rows) + "Rows";
    });

TEST(DivideRoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
  EXPECT_EQ(ui::DivideRoundHalfEven(125, 50), 2);
  EXPECT_EQ(ui::DivideRoundHalfEven(175, 50), 4);
  EXPECT_EQ(ui::DivideRoundHalfEven(126, 50), 3);
  EXPECT_EQ(ui::DivideRoundHalfEven(60, 40), 2);
  // 20 / 40 = 0.5 lies halfway between 0 and 1 and goes to the even 0; 126 / 50 = 2.52 is past the
  // half and gives 3.
  EXPECT_EQ(ui::DivideRoundHalfEven(20, 40), 0);
}

TEST_F(ChartTest, ClearingTheBoxWhileAGroupIsShownChartsTheChannelAloneAsLines) {
  FillTable(FrameKind::Long, 8);
  // Shift on channel 46 charts 45 to 47; clearing the box then charts 46 alone.
  SelectWithShift(46);
  ASSERT_EQ(Settings().columnCount, 3);
  Bars()->click();
  EXPECT_FALSE(Bars()->isChecked());
  EXPECT_EQ(Settings().columnCount, 1);
  EXPECT_EQ(Legends(), QStringList({"est Gyro Bias Pitch"}));
  EXPECT_EQ(Settings().chartType, ui::ChartType::Lines);
  // Lines are drawn with a pen width of 30 in the settings, the bar layer is emptied, and the
  // unused line series are hidden.
  EXPECT_EQ(Settings().penWidth, 30.0f);
  EXPECT_TRUE(Chart().barLayer().bars().empty());
  EXPECT_TRUE(Chart().lineSeries(0)->isVisible());
  EXPECT_EQ(Chart().lineSeries(0)->count(), 8);
  EXPECT_GT(Chart().lineSeries(0)->pen().widthF(), 1.0);
  EXPECT_FALSE(Chart().lineSeries(1)->isVisible());
}

TEST_F(ChartTest, GroupKeepsTheChartTypeOfTheLastSingleChart) {
  FillTable(FrameKind::Long, 8);
  Select(12);
  // The click clears the box, so channel 12 is charted as lines before the group is chosen.
  Bars()->click();  // lines
  SelectWithShift(13);
  EXPECT_EQ(Settings().chartType, ui::ChartType::Lines);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(Chart().lineSeries(k)->isVisible());
    // In line mode, each group series carries its column colour in its pen.
    EXPECT_EQ(Chart().lineSeries(k)->pen().color(), Settings().seriesColours[k]);
  }
  // A single chart sets no colour: series 1 keeps the group's first colour.
  Select(20);
  EXPECT_EQ(Settings().seriesColours[0], QColor(70, 130, 180));
}

TEST_F(ChartTest, RowLabelsAreTheLastEightCharactersOfTheReceptionTime) {
  SharedState& state = window->state();
  FillTable(FrameKind::Short, 4);
  state.ShortRecords[0].RxTime = "";  // before any time tag
  state.ShortRecords[1].RxTime = "2018-12-09 08:15:30";
  state.ShortRecords[2].RxTime = "2018-12-09 08:15:30";  // same second again
  // "2018-12-09 0" has only 12 characters, so the label is its 12th character, "0", and an empty
  // time gives an empty label.
  state.ShortRecords[3].RxTime = "2018-12-09 0";         // short: from character 12 on
  Select(5);
  EXPECT_EQ(Settings().rowLabels, QStringList({"", "08:15:30", "08:15:30", "0"}));
  // The axis needs distinct labels; repeats read the same once invisible characters go.
  QStringList shown = Chart().rowAxis()->categoriesLabels();
  ASSERT_EQ(shown.size(), 4);
  EXPECT_EQ(shown[1], "08:15:30");
  EXPECT_NE(shown[2], shown[1]);
  // The second 08:15:30 is kept apart from the first by zero-width spaces (U+200B) and equals it
  // once they are removed.
  EXPECT_EQ(shown[2].remove(QChar(0x200B)), "08:15:30");
}

TEST_F(ChartTest, EmptyTableGivesAnEmptyChart) {
  // A count of 0 sets the long table's count without resizing it, so the table still holds
  // whatever records it had.
  FillTable(FrameKind::Long, 0);
  Select(30);
  EXPECT_EQ(Settings().rowCount, 0);
  // An empty table still gives one bar entry, with no values and no row labels.
  ASSERT_EQ(Chart().barLayer().bars().size(), 1u);
  EXPECT_TRUE(Chart().barLayer().bars()[0].values.empty());
  EXPECT_EQ(Chart().rowAxis()->count(), 0);
}

}  // namespace
}  // namespace quorvane::testing
