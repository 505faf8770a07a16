#include "ui/chart/bar_layer.h"

#include <QChart>
#include <QPainter>
#include <algorithm>

namespace quorvane::ui {
namespace {

// The bars of one row share this part of the row's width.
constexpr qreal kRowBarWidth = 0.8;
constexpr qreal kAboveGrid = 2.5;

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

  painter->save();
  painter->setClipRect(plotArea_);
  painter->setRenderHint(QPainter::Antialiasing, false);
  const qreal width = BarWidthInRows(static_cast<int>(series_.size()));
  for (std::size_t column = 0; column < series_.size(); ++column) {
    const Series& bars = series_[column];
    painter->setBrush(bars.fill);
    painter->setPen(QPen(bars.fill.darker(130), penWidth_));
    const qreal offset = -kRowBarWidth / 2 + static_cast<qreal>(column) * width;
    for (std::size_t row = 0; row < bars.values.size(); ++row) {
      const qreal left = origin.x() + (static_cast<qreal>(row) + offset) * xScale;
      const qreal top = origin.y() + bars.values[row] * yScale;
      painter->drawRect(
          QRectF(QPointF(left, top), QPointF(left + width * xScale, origin.y())).normalized());
    }
  }
  painter->restore();
}

}  // namespace quorvane::ui
