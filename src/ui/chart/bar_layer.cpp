#include "ui/chart/bar_layer.h"

#include <QChart>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quorvane::ui {
namespace {

// The bars of one row share this part of the row's width.
constexpr qreal kRowBarWidth = 0.8;

}  // namespace

BarLayer::BarLayer(QChart& chart, QAbstractSeries& reference)
    : QGraphicsObject(&chart), chart_(chart), reference_(reference) {
  // Above the plot area's background, shades and grid lines, below the axis lines and the
  // legend (Qt Charts stacks them at 0, 1, 2, 3 and 5).
  setZValue(kAboveGrid);
  connect(&chart_, &QChart::plotAreaChanged, this, [this] { FollowPlotArea(); });
  FollowPlotArea();
}

void BarLayer::FollowPlotArea() {
  prepareGeometryChange();
  plotArea_ = chart_.plotArea();
  update();
}

void BarLayer::SetBars(std::vector<Series> series, qreal penWidth) {
  series_ = std::move(series);
  penWidth_ = penWidth;
  FollowPlotArea();
}

qreal BarLayer::BarWidthInRows(int seriesCount) {
  return kRowBarWidth / static_cast<qreal>(std::max(seriesCount, 1));
}

QRectF BarLayer::boundingRect() const { return plotArea_; }

void BarLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (series_.empty()) return;
  // The axes map linearly: two points give the scale and offset of both directions.
  const QPointF origin = chart_.mapToPosition(QPointF(0, 0), &reference_);
  const QPointF unit = chart_.mapToPosition(QPointF(1, 1), &reference_);
  const qreal xScale = unit.x() - origin.x();
  const qreal yScale = unit.y() - origin.y();
  const int seriesCount = static_cast<int>(series_.size());
  const qreal width = BarWidthInRows(seriesCount);

  // Every edge is put on a pixel of the device (the screen, a picture, a scaled print) once,
  // so neighbours share their edge. A space between rows narrower than a device pixel would
  // round to a stripe here and none there, so such rows are drawn touching.
  const QTransform toDevice = painter->deviceTransform();
  const qreal pixelX = 1 / std::abs(toDevice.m11());
  const qreal pixelY = 1 / std::abs(toDevice.m22());
  auto snapX = [&](qreal x) {
    return (std::round(toDevice.m11() * x + toDevice.dx()) - toDevice.dx()) / toDevice.m11();
  };
  auto snapY = [&](qreal y) {
    return (std::round(toDevice.m22() * y + toDevice.dy()) - toDevice.dy()) / toDevice.m22();
  };
  const bool rowsTouch = (1 - kRowBarWidth) * std::abs(xScale) < pixelX;
  auto columnX = [&](qreal rows) { return snapX(origin.x() + rows * xScale); };
  auto left = [&](std::size_t row, int column) {
    return columnX(static_cast<qreal>(row) - kRowBarWidth / 2 + column * width);
  };
  const qreal outline = std::max<qreal>(1, std::round(penWidth_));

  painter->save();
  painter->setClipRect(plotArea_);
  painter->setRenderHint(QPainter::Antialiasing, false);
  for (int column = 0; column < seriesCount; ++column) {
    const Series& bars = series_[static_cast<std::size_t>(column)];
    const QColor border = bars.fill.darker(130);
    const bool lastInRow = column + 1 == seriesCount;
    for (std::size_t row = 0; row < bars.values.size(); ++row) {
      const qreal right = !lastInRow  ? left(row, column + 1)
                          : rowsTouch ? left(row + 1, 0)
                                      : columnX(static_cast<qreal>(row) + kRowBarWidth / 2);
      const QRectF bar = QRectF(QPointF(left(row, column), snapY(origin.y())),
                                QPointF(right, snapY(origin.y() + bars.values[row] * yScale)))
                             .normalized();
      if (bar.width() < pixelX / 2 || bar.height() < pixelY / 2) continue;
      painter->fillRect(bar, bars.fill);
      // The border lies inside the bar, so it never closes the space to the next one.
      const qreal side = std::min(outline * pixelX, bar.width());
      const qreal cap = std::min(outline * pixelY, bar.height());
      painter->fillRect(QRectF(bar.left(), bar.top(), side, bar.height()), border);
      painter->fillRect(QRectF(bar.right() - side, bar.top(), side, bar.height()), border);
      painter->fillRect(QRectF(bar.left(), bar.top(), bar.width(), cap), border);
      painter->fillRect(QRectF(bar.left(), bar.bottom() - cap, bar.width(), cap), border);
    }
  }
  painter->restore();
}

}  // namespace quorvane::ui
