#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <chrono>
#include <vector>

#include "archive/series_query.h"
#include "archive/series_runs.h"

class QChart;
class QValueAxis;

namespace quorvane::ui {

// A time as the mission chart's axes count it: seconds since 1970.
inline double Seconds(std::chrono::sys_seconds time) {
  return static_cast<double>(time.time_since_epoch().count());
}

// The mission chart's channels painted straight into the plot area: per channel a min-max band
// of one rectangle per bucket (at least a pixel wide and high, so a single frame's spike stays
// visible) with its mean line, or single frames as points joined within a pass. One paint pass
// draws a thousand buckets per channel; Qt Charts' area series would build a path per redraw.
class SeriesBandLayer : public QGraphicsObject {
  Q_OBJECT

 public:
  SeriesBandLayer(QChart& chart, QValueAxis& timeAxis, QValueAxis& valueAxis);

  // `rows` as the series query answered them; `colours` one per channel of the rows.
  void SetRows(std::vector<SeriesRow> rows, bool perFrame, std::vector<QColor> colours);
  const std::vector<SeriesRow>& rows() const { return rows_; }
  bool perFrame() const { return perFrame_; }
  // Where a time (seconds since 1970) and a value fall in the chart's coordinates.
  qreal XOf(double time) const;
  qreal YOf(double value) const;

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void FollowPlotArea();

  QChart& chart_;
  QValueAxis& timeAxis_;
  QValueAxis& valueAxis_;
  std::vector<SeriesRow> rows_;
  bool perFrame_ = false;
  std::vector<QColor> colours_;
  // Per channel, the rows joined by one line.
  std::vector<std::vector<SeriesRun>> runs_;
  QRectF plotArea_;
};

}  // namespace quorvane::ui
