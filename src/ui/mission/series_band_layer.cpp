/*
 * Paints the mission chart's series as a graphics item placed over the chart's plot area. SetRows
 * stores the rows and splits each channel into runs at gaps; paint maps times and values through
 * the two axes' current ranges. Axis range changes repaint the item, and plot-area changes move
 * its bounds.
 */
#include "ui/mission/series_band_layer.h"

#include <QChart>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

#include "ui/chart/bar_layer.h"

namespace quorvane::ui {
namespace {

constexpr int kBandAlpha = 110;
// Single frames are marked with a square this many pixels wide.
constexpr qreal kFrameMark = 3;

}  // namespace

SeriesBandLayer::SeriesBandLayer(QChart& chart, QValueAxis& timeAxis, QValueAxis& valueAxis)
    : QGraphicsObject(&chart), chart_(chart), timeAxis_(timeAxis), valueAxis_(valueAxis) {
  setZValue(kAboveGrid);
  connect(&chart_, &QChart::plotAreaChanged, this, [this] { FollowPlotArea(); });
  connect(&timeAxis_, &QValueAxis::rangeChanged, this, [this] { update(); });
  connect(&valueAxis_, &QValueAxis::rangeChanged, this, [this] { update(); });
  FollowPlotArea();
}

void SeriesBandLayer::FollowPlotArea() {
  // The scene must be told before boundingRect changes, or it keeps the old area cached.
  prepareGeometryChange();
  plotArea_ = chart_.plotArea();
  update();
}

void SeriesBandLayer::SetRows(std::vector<SeriesRow> rows, bool perFrame,
                              std::vector<QColor> colours) {
  rows_ = std::move(rows);
  perFrame_ = perFrame;
  colours_ = std::move(colours);
  runs_.clear();
  // One run list per colour, so the number of colours sets how many channels are painted, and each
  // row's channels are indexed by the same number.
  for (std::size_t channel = 0; channel < colours_.size(); ++channel) {
    runs_.push_back(SplitSeriesAtGaps(rows_, channel));
  }
  update();
}

// A linear map: with an axis of 0 to 100, a plot left of 50 and a width of 200, time 25 gives 100.
// A span of zero or less puts everything at the left edge instead of dividing by zero.
qreal SeriesBandLayer::XOf(double time) const {
  const double span = timeAxis_.max() - timeAxis_.min();
  if (span <= 0) return plotArea_.left();
  return plotArea_.left() + (time - timeAxis_.min()) / span * plotArea_.width();
}

// Inverted because screen y grows downward, so larger values sit higher.
qreal SeriesBandLayer::YOf(double value) const {
  const double span = valueAxis_.max() - valueAxis_.min();
  if (span <= 0) return plotArea_.bottom();
  return plotArea_.bottom() - (value - valueAxis_.min()) / span * plotArea_.height();
}

QRectF SeriesBandLayer::boundingRect() const { return plotArea_; }

void SeriesBandLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (rows_.empty()) return;
  const QTransform toDevice = painter->deviceTransform();
  // The size of one device pixel in item units, taken from the transform's scale; the floor of
  // 1e-9 avoids dividing by zero.
  const qreal pixelX = 1 / std::max<qreal>(std::abs(toDevice.m11()), 1e-9);
  const qreal pixelY = 1 / std::max<qreal>(std::abs(toDevice.m22()), 1e-9);
  painter->save();
  painter->setClipRect(plotArea_);
  for (std::size_t channel = 0; channel < runs_.size(); ++channel) {
    const QColor colour = colours_[channel];
    QPolygonF line;
    if (!perFrame_) {
      QColor band = colour;
      band.setAlpha(kBandAlpha);
      painter->setRenderHint(QPainter::Antialiasing, false);
      for (const SeriesRow& row : rows_) {
        const SeriesFigures& figures = row.channels[channel];
        if (figures.count == 0) continue;
        const qreal left = XOf(Seconds(row.start));
        // The band reaches one second past the row's end, and it is at least a pixel wide, so a
        // bucket whose start equals its end still shows.
        const qreal right = std::max(XOf(Seconds(row.end) + 1), left + pixelX);
        const qreal top = YOf(figures.max);
        // At least a pixel tall, so a bucket where min equals max still shows.
        const qreal bottom = std::max(YOf(figures.min), top + pixelY);
        painter->fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)), band);
      }
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(colour, perFrame_ ? 1.5 : 1.2));
    for (const SeriesRun& run : runs_[channel]) {
      line.clear();
      for (std::size_t index = run.begin; index < run.end; ++index) {
        const SeriesRow& row = rows_[index];
        const SeriesFigures& figures = row.channels[channel];
        // Empty buckets are skipped, so the line joins their neighbours within a run.
        if (figures.count == 0) continue;
        // A bucket's mean sits in its middle.
        const double middle = (Seconds(row.start) + Seconds(row.end) + (perFrame_ ? 0 : 1)) / 2;
        line.append(QPointF(XOf(middle), YOf(figures.mean)));
      }
      painter->drawPolyline(line);
      if (perFrame_) {
        for (const QPointF& point : line) {
          // A square kFrameMark device pixels wide, scaled by the pixel size so it keeps its size
          // at any zoom.
          painter->fillRect(
              QRectF(point.x() - kFrameMark / 2 * pixelX, point.y() - kFrameMark / 2 * pixelY,
                     kFrameMark * pixelX, kFrameMark * pixelY),
              colour);
        }
      }
    }
  }
  painter->restore();
}

}  // namespace quorvane::ui
