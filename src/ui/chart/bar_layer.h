#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QPen>
#include <vector>

class QChart;
class QAbstractSeries;

namespace quorvane::ui {

// The z value of layers painted into a chart's plot area: above its background and grid, below
// the axis lines.
inline constexpr qreal kAboveGrid = 2.5;

// Bars of up to three series, painted straight into the chart's plot area. Qt Charts' own bar
// series makes one graphics item per bar, and a thousand of them take longer to build than a
// screen frame lasts; here one paint pass fills one rectangle per bar.
class BarLayer : public QGraphicsObject {
  Q_OBJECT

 public:
  struct Series {
    std::vector<double> values;  // one per row
    QColor fill;
  };

  // `reference` is a series on the chart's axes; its axes place the bars.
  BarLayer(QChart& chart, QAbstractSeries& reference);

  void SetBars(std::vector<Series> series, qreal penWidth);
  // The width of one bar in rows when `seriesCount` bars share a row.
  static qreal BarWidthInRows(int seriesCount);
  const std::vector<Series>& bars() const { return series_; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void FollowPlotArea();

  QChart& chart_;
  QAbstractSeries& reference_;
  std::vector<Series> series_;
  qreal penWidth_ = 1;
  QRectF plotArea_;
};

}  // namespace quorvane::ui
