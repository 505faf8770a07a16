// Bars drawn side by side: where the space between two bars is less than a pixel, they touch
// on every pixel column; wider spaces stay visible between every pair. The same holds on a
// device scaled against the window (a high-density screen, a scaled print).
#include <QImage>
#include <QPainter>

#include "ui/chart/bar_layer.h"
#include "ui/chart/chart_fixture.h"

namespace quorvane::testing {
namespace {

constexpr int kLongVelocityX = 15;

struct BarEdgeCase {
  int records;
  double scale;  // device pixels per window pixel
};

class BarEdgeTest : public ChartWindowTest, public ::testing::WithParamInterface<BarEdgeCase> {
 protected:
  QImage Picture() const {
    const double scale = GetParam().scale;
    QImage picture((QSizeF(Viewport()->size()) * scale).toSize(), QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QPainter painter(&picture);
    painter.scale(scale, scale);
    Chart().render(&painter, QRectF(QPointF(), QSizeF(Viewport()->size())), Viewport()->rect());
    return picture;
  }
  int DeviceX(double row) const { return int(PointOfRow(row).x() * GetParam().scale); }
};

TEST_P(BarEdgeTest, BarsTouchWhereTheirGapIsUnderAPixel) {
  const BarEdgeCase& c = GetParam();
  // Uneven heights, as a real channel has; every bar stands well above the axis minimum.
  FillRecords(
      FrameKind::Long, c.records, [](int, int p) { return 20.0 + p % 7; },
      [](int) { return std::string("2018-12-09 12:00:00"); });
  Select(kLongVelocityX);
  ASSERT_EQ(Chart().barLayer().bars().size(), 1u);
  const QImage picture = Picture();
  const QPoint above = PointOfRow(0, 0.02) * c.scale;
  const QColor background = picture.pixelColor(above);

  // Every bar reaches the plot's bottom edge; look a little above it, from the first bar to
  // the last.
  const int y = int((PointOfRow(0, 1.0).y() - 2) * c.scale);
  const int first = DeviceX(0);
  const int last = DeviceX(c.records - 1);
  const double rowPixels = (last - first) / double(c.records - 1);
  std::vector<int> gaps;  // widths of background runs between bars
  int run = 0;
  bool pastFirstBar = false;
  for (int x = first; x <= last; ++x) {
    if (picture.pixelColor(x, y) == background) {
      run += pastFirstBar ? 1 : 0;
      continue;
    }
    if (run > 0) gaps.push_back(run);
    run = 0;
    pastFirstBar = true;
  }
  const double gapPixels = 0.2 * rowPixels;
  if (gapPixels < 0.9) {
    EXPECT_TRUE(gaps.empty()) << gaps.size() << " stripes between bars " << rowPixels
                              << " device pixels apart";
  } else if (gapPixels > 1.1) {
    EXPECT_EQ(gaps.size(), static_cast<std::size_t>(c.records - 1))
        << "bars " << rowPixels << " device pixels apart";
  }
}

INSTANTIATE_TEST_SUITE_P(RecordCountsAndScales, BarEdgeTest,
                         ::testing::Values(BarEdgeCase{40, 1}, BarEdgeCase{97, 1},
                                           BarEdgeCase{233, 1}, BarEdgeCase{1000, 1},
                                           BarEdgeCase{97, 1.25}, BarEdgeCase{233, 1.25},
                                           BarEdgeCase{400, 1.5}, BarEdgeCase{1000, 1.25},
                                           BarEdgeCase{700, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.records) + "_at_" +
                                  std::to_string(int(info.param.scale * 100)) + "_percent";
                         });

}  // namespace
}  // namespace quorvane::testing
