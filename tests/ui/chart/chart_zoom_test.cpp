// Zooming the chart's row axis: wheel, rubber band, the ways back to all rows, the row labels
// while zoomed, and group bars that would be thinner than a pixel.
#include "ui/chart/chart_zoom.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/chart/bar_layer.h"
#include "ui/chart/chart_fixture.h"

namespace quorvane::testing {
namespace {

// Zoom tests drive the chart through its viewport, as the window fixture locates rows there.
class ChartZoomTest : public ChartWindowTest {
 protected:
  // The wheel event is sent straight to the viewport with 120 units per notch; positive notches
  // zoom in and negative ones zoom out, as the tests below use them.
  void Wheel(QPoint at, int notches) {
    QWheelEvent wheel(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Viewport(), &wheel);
  }
  void DragBand(double fromRow, double toRow) {
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, PointOfRow(fromRow));
    // The move halfway makes the press and release a drag, so the chart sees a rubber band instead
    // of a click.
    QTest::mouseMove(Viewport(), PointOfRow((fromRow + toRow) / 2));
    QTest::mouseMove(Viewport(), PointOfRow(toRow));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, PointOfRow(toRow));
  }
  // The rows that carry a label on the row axis.
  std::vector<double> LabelledRows() const {
    std::vector<double> rows;
    QCategoryAxis* axis = Chart().rowAxis();
    // A label's row is the end value of its category.
    for (const QString& label : axis->categoriesLabels()) rows.push_back(axis->endValue(label));
    return rows;
  }
};

TEST_F(ChartZoomTest, WheelZoomsInAroundTheRowUnderThePointerAndOutAgain) {
  FillTable(FrameKind::Long, 100);
  Select(13);
  EXPECT_FALSE(Chart().zoomed());
  const QPoint at = PointOfRow(60);
  Wheel(at, 1);
  EXPECT_TRUE(Chart().zoomed());
  // One notch in scales the visible span of 100 rows by the wheel factor.
  EXPECT_NEAR(VisibleSpan(), 100 * ui::ChartZoom::kWheelZoomFactor, 1e-6);
  // The row under the pointer stays under it.
  EXPECT_EQ(Chart().RowAt(at), 60);
  // Two more notches give three in total, so the span is 100 times the factor cubed.
  Wheel(at, 2);
  EXPECT_NEAR(VisibleSpan(), 100 * std::pow(ui::ChartZoom::kWheelZoomFactor, 3), 1e-6);
  // Five notches out outweigh the three in, and zooming out stops at all rows: the chart is no
  // longer zoomed and shows a span of exactly 100.
  Wheel(at, -5);
  EXPECT_FALSE(Chart().zoomed());
  EXPECT_DOUBLE_EQ(VisibleSpan(), 100);
}

TEST_F(ChartZoomTest, ZoomingInStopsAtFourRows) {
  FillTable(FrameKind::Short, 50);
  Select(5);
  for (int notch = 0; notch < 30; ++notch) Wheel(PointOfRow(10), 1);
  // Thirty notches would go far below 4 rows, so the span stops there; the view never starts
  // before -0.5, the left edge of row 0.
  EXPECT_DOUBLE_EQ(VisibleSpan(), 4);
  EXPECT_GE(Chart().visibleRows().first, -0.5);
}

TEST_F(ChartZoomTest, BandZoomsToTheRowsItSpansAndLabelsFollow) {
  FillTable(FrameKind::Long, 200);
  Select(20);
  ASSERT_EQ(Chart().LabelStep(), 4);  // 200 rows: a label every 4th row
  DragBand(120, 150);
  // Both ends of the view must be within 0.6 of a row of the band's ends.
  EXPECT_NEAR(Chart().visibleRows().first, 120, 0.6);
  EXPECT_NEAR(Chart().visibleRows().second, 150, 0.6);
  // Zoomed to 30 of 200 rows, every row of the range has its label.
  const std::vector<double> rows = LabelledRows();
  ASSERT_FALSE(rows.empty());
  // While zoomed, every whole row from the first visible to the last carries a label, with none
  // skipped.
  EXPECT_EQ(rows.front(), std::ceil(Chart().visibleRows().first));
  EXPECT_EQ(rows.back(), std::floor(Chart().visibleRows().second));
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(rows.back() - rows.front() + 1));
  // Record 121 is row 120, received 121 seconds past 12:00, so its label is 12:02:01.
  EXPECT_TRUE(Chart().rowAxis()->categoriesLabels().contains("12:02:01"));  // record 121
}

TEST_F(ChartZoomTest, ABandOfAFewPixelsIsAClickNotAZoom) {
  FillTable(FrameKind::Long, 200);
  Select(20);
  const QPoint at = PointOfRow(50);
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
  // Moving only 2 pixels between press and release counts as a click and leaves the zoom as it
  // was.
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at + QPoint(2, 0));
  EXPECT_FALSE(Chart().zoomed());
}

enum class Reset { DoubleClick, HomeInTheChart, NewChart };

class ZoomResetTest : public ChartZoomTest, public ::testing::WithParamInterface<Reset> {};

TEST_P(ZoomResetTest, AllRowsAreShownAgain) {
  FillTable(FrameKind::Long, 120);
  Select(20);
  auto* selector = Find<QScrollBar>("HScroll1");
  // The record selector is moved to 30 before zooming, so the Home case can check that it did not
  // move.
  selector->setValue(30);
  DragBand(10, 40);
  ASSERT_TRUE(Chart().zoomed());
  // The zoomed label count is kept to check that resetting changes it.
  const std::size_t zoomedLabels = LabelledRows().size();
  switch (GetParam()) {
    case Reset::DoubleClick:
      QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, PointOfRow(20));
      break;
    case Reset::HomeInTheChart:
      Chart().setFocus();
      QTest::keyClick(&Chart(), Qt::Key_Home);
      // Home in the chart is the chart's: the record stays.
      EXPECT_EQ(selector->value(), 30);
      break;
    case Reset::NewChart:
      Select(21);
      break;
  }
  EXPECT_FALSE(Chart().zoomed());
  // All 120 rows span -0.5 to 119.5, half a row past each row's centre.
  EXPECT_DOUBLE_EQ(Chart().visibleRows().first, -0.5);
  EXPECT_DOUBLE_EQ(Chart().visibleRows().second, 119.5);
  // 120 rows: labels every 2nd row over all of them.
  EXPECT_EQ(LabelledRows().size(), 60u);
  EXPECT_NE(LabelledRows().size(), zoomedLabels);
}

INSTANTIATE_TEST_SUITE_P(ChartZoom, ZoomResetTest,
                         ::testing::Values(Reset::DoubleClick, Reset::HomeInTheChart,
                                           Reset::NewChart),
                         [](const auto& info) {
                           switch (info.param) {
                             case Reset::DoubleClick:
                               return "DoubleClick";
                             case Reset::HomeInTheChart:
                               return "HomeInTheChart";
                             case Reset::NewChart:
                               return "NewChart";
                           }
                           return "Unknown";
                         });

struct GroupDrawingCase {
  const char* name;
  int rows;
  double zoomTo;  // rows in view after zooming; 0: all
  bool asLines;
};

class GroupDrawingTest : public ChartZoomTest,
                         public ::testing::WithParamInterface<GroupDrawingCase> {};

TEST_P(GroupDrawingTest, GroupBarsUnderAPixelAreDrawnAsLines) {
  const GroupDrawingCase& drawing = GetParam();
  FillTable(FrameKind::Long, drawing.rows);
  SelectWithShift(13);
  ASSERT_EQ(Chart().settings().columnCount, 3);
  // SetVisibleRows zooms to rows 0 to zoomTo directly; a zero zoomTo leaves all rows in view.
  if (drawing.zoomTo > 0) Chart().SetVisibleRows(0, drawing.zoomTo);
  // The chart type stays bars; only the drawing changes.
  EXPECT_EQ(Chart().settings().chartType, ui::ChartType::Bars);
  EXPECT_EQ(Chart().groupDrawnAsLines(), drawing.asLines);
  // Pixels per row is the plot width over the visible span; once the width of one of three group
  // bars comes to less than a pixel, the group is drawn as lines.
  const double pixelsPerRow = Chart().chart()->plotArea().width() / VisibleSpan();
  EXPECT_EQ(pixelsPerRow * ui::BarLayer::BarWidthInRows(3) < 1, drawing.asLines);
  // Drawn as lines, the bar layer is empty and each of the three line series holds every row;
  // drawn as bars, the series hold no points.
  EXPECT_EQ(Chart().barLayer().bars().size(), drawing.asLines ? 0u : 3u);
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(Chart().lineSeries(column)->count(), drawing.asLines ? drawing.rows : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(ChartZoom, GroupDrawingTest,
                         ::testing::Values(GroupDrawingCase{"FewRowsAsBars", 40, 0, false},
                                           GroupDrawingCase{"ManyRowsAsLines", 600, 0, true},
                                           GroupDrawingCase{"ManyRowsZoomedInAsBars", 600, 60,
                                                            false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartZoomTest, ASingleChartOfManyRowsStaysBars) {
  FillTable(FrameKind::Long, 1000);
  Select(13);
  // The switch to lines is checked only for groups: a single chart of 1000 rows stays one bar
  // series holding all 1000 values.
  EXPECT_FALSE(Chart().groupDrawnAsLines());
  ASSERT_EQ(Chart().barLayer().bars().size(), 1u);
  EXPECT_EQ(Chart().barLayer().bars()[0].values.size(), 1000u);
}

}  // namespace
}  // namespace quorvane::testing
