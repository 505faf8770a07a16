// The chart's tooltip over the plot area, the value axis' decimal mark, and the grid lines
// beneath the bars.
#include "ui/chart/chart_hover.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QToolTip>
#include <QValueAxis>

#include "ui/chart/bar_layer.h"
#include "ui/chart/chart_fixture.h"

namespace quorvane::testing {
namespace {

// Finds the chart's hover helper by type and dereferences it without a check, so a chart without
// one crashes the test.
class ChartHoverTest : public ChartWindowTest {
 protected:
  ui::ChartHover& Hover() const { return *Chart().findChild<ui::ChartHover*>(); }
};

// row is the zero-based chart row passed to TextOfRow; group selects with Shift held; text is the
// expected tooltip, empty for rows outside the table.
struct HoverCase {
  const char* name;
  int channel;
  bool group;
  int row;
  const char* text;
};

class HoverTextTest : public ChartHoverTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(HoverTextTest, NamesRecordTimeAndEachSeriesValueWithUnit) {
  const HoverCase& hover = GetParam();
  // Both tables are filled with different counts, so a channel's text shows which table it reads:
  // channel 5 has 5 rows, channel 13 has 70.
  FillTable(FrameKind::Short, 5);
  FillTable(FrameKind::Long, 70);
  hover.group ? SelectWithShift(hover.channel) : Select(hover.channel);
  EXPECT_EQ(Hover().TextOfRow(hover.row), QString::fromUtf8(hover.text));
}

INSTANTIATE_TEST_SUITE_P(
    ChartHover, HoverTextTest,
    ::testing::Values(
        HoverCase{"ShortChannel", 5, false, 2,
                  "Record 3\nRX Timestamp: 2018-12-09 12:00:03\nVelocity X: 503.25 km/s"},
        HoverCase{"LongChannelLastRow", 13, false, 69,
                  "Record 70\nRX Timestamp: 2018-12-09 12:01:10\nPosition Y: 1370.25 km"},
        HoverCase{"NoUnit", 10, false, 0,
                  "Record 1\nRX Timestamp: 2018-12-09 12:00:01\nFirmware Version: 1001.25"},
        HoverCase{"BlankUnitIsNone", 47, false, 0,
                  "Record 1\nRX Timestamp: 2018-12-09 12:00:01\nest Gyro Bias Yaw: 4701.25"},
        HoverCase{"Group", 16, true, 9,
                  "Record 10\nRX Timestamp: 2018-12-09 12:00:10\nVelocity X: 1510.25 km/s\n"
                  "Velocity Y: 1610.25 km/s\nVelocity Z: 1710.25 km/s"},
        HoverCase{"PastTheRows", 5, false, 5, ""}, HoverCase{"BeforeTheRows", 5, false, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartHoverTest, NumbersUseTheLocalesDecimalMark) {
  // The mark must be set before the window is created again; the new window is then activated,
  // since SetUp activated only the one it replaced.
  decimalMark = ',';
  CreateWindow();
  ActivateWindow();
  FillTable(FrameKind::Long, 3);
  Select(13);
  // Row 1 is record 2: 100 * 13 + 2 + 0.25 = 1302.25, written with a comma.
  EXPECT_TRUE(Hover().TextOfRow(1).endsWith("Position Y: 1302,25 km"));
}

TEST_F(ChartHoverTest, HoveringShowsTheNearestRowAndFollowsThePointer) {
  FillTable(FrameKind::Long, 40);
  Select(13);
  // The pointer over row 11.3 shows the nearest row, 11, which is record 12; QTRY waits in the
  // event loop until the tooltip appears.
  QTest::mouseMove(Viewport(), PointOfRow(11.3));
  QTRY_VERIFY(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), Hover().TextOfRow(11));
  EXPECT_TRUE(QToolTip::text().startsWith("Record 12\n"));
  // Row 25.8 rounds to row 26, and the height of 0.2 checks that the text follows the pointer
  // across the plot, not only along its middle.
  QTest::mouseMove(Viewport(), PointOfRow(25.8, 0.2));
  QTRY_COMPARE(QToolTip::text(), Hover().TextOfRow(26));
  // Off the plot area the chart's own tooltip remains.
  QTest::mouseMove(Viewport(), QPoint(3, 3));
  QTRY_COMPARE(QToolTip::text(), "graphical value");
  // The tooltip is hidden so it does not carry over into the next test.
  QToolTip::hideText();
}

// The texts of the chart's axis labels, legend and titles as drawn.
QStringList DrawnTexts(ui::ChannelChart& chart) {
  // Only items that are QGraphicsTextItem are collected; every other kind of scene item is
  // skipped.
  QStringList texts;
  for (QGraphicsItem* item : chart.scene()->items()) {
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) texts.append(text->toPlainText());
  }
  return texts;
}

class ValueAxisMarkTest : public ChartHoverTest, public ::testing::WithParamInterface<char> {};

TEST_P(ValueAxisMarkTest, ValueAxisLabelsUseTheDecimalMark) {
  // The parameter is the decimal mark under test, applied to the window created next.
  decimalMark = GetParam();
  CreateWindow();
  FillTable(FrameKind::Short, 4);
  // Values between 0 and 1 need decimals on the axis.
  for (int p = 0; p < 4; ++p) window->state().ShortRecords[p].Values[5] = 0.1 * (p + 1);
  Select(5);
  // Processing events lets the chart lay out its axis labels before the scene is read.
  QApplication::processEvents();
  const QString other = GetParam() == ',' ? "." : ",";
  // number matches a whole label made of digits, the tested mark and digits, such as "0,25"; wrong
  // matches the other mark between digits anywhere. Both marks are escaped, since '.' is special
  // in a pattern.
  const QRegularExpression number(
      QStringLiteral("^-?\\d+%1\\d+$").arg(QRegularExpression::escape(QString(GetParam()))));
  const QRegularExpression wrong(QStringLiteral("\\d%1\\d").arg(QRegularExpression::escape(other)));
  int decimals = 0;
  for (const QString& text : DrawnTexts(Chart())) {
    if (number.match(text).hasMatch()) ++decimals;
    EXPECT_FALSE(wrong.match(text).hasMatch()) << text.toStdString();
  }
  // At least two labels must show decimals, so the check cannot pass on an axis of whole numbers.
  EXPECT_GE(decimals, 2);
}

INSTANTIATE_TEST_SUITE_P(ChartHover, ValueAxisMarkTest, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? "Comma" : "Point"; });

TEST_F(ChartHoverTest, GridLinesLieBeneathTheBars) {
  FillTable(FrameKind::Short, 3);
  // All three bars of channel 5 are 10 high.
  for (int p = 0; p < 3; ++p) window->state().ShortRecords[p].Values[5] = 10;
  Select(5);
  QApplication::processEvents();
  QChart* chart = Chart().chart();
  auto* values = Chart().valueAxis();
  // At least three ticks are needed for a grid line between the axis ends.
  ASSERT_GE(values->tickCount(), 3);
  // An inner grid line, crossing the middle bar at its centre.
  const double gridValue =
      values->min() + (values->max() - values->min()) / (values->tickCount() - 1);
  // The grid line must lie below the bars' top at 10, or it would not cross a bar.
  ASSERT_LT(gridValue, 10);
  const QPointF inChart = chart->mapToPosition(QPointF(1, gridValue), chart->series().front());
  const QPoint at = Chart().mapFromScene(chart->mapToScene(inChart));
  const QImage picture = Chart().viewport()->grab().toImage();
  const QColor fill = Chart().barLayer().bars()[0].fill;
  // The point on the grid line and the pixels just above and below must all show the bar's fill,
  // which holds only if the line is painted beneath the bar.
  for (int dy = -1; dy <= 1; ++dy) {
    EXPECT_EQ(picture.pixelColor(at + QPoint(0, dy)), fill) << "row offset " << dy;
  }
}

}  // namespace
}  // namespace quorvane::testing
