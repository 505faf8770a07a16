/*
 * Draws up to four dashed horizontal bound lines across a ChannelChart. Show creates the series on
 * its first call that has bounds, through MakeLines. On each call it updates one series per bound,
 * hides and clears the series beyond the bounds given, and widens the value axis when a bound lies
 * outside it.
 */
#include "ui/chart/limit_lines.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>

#include "ui/chart/channel_chart.h"

namespace quorvane::ui {

void LimitLines::MakeLines() {
  QChart* chart = chart_.chart();
  for (QLineSeries*& line : lines_) {
    line = new QLineSeries(chart);
    chart->addSeries(line);
    line->attachAxis(chart_.rowAxis());
    line->attachAxis(chart_.valueAxis());
    // The legend names the channel; the bounds explain themselves by their colour.
    for (QLegendMarker* marker : chart->legend()->markers(line)) marker->setVisible(false);
    line->setVisible(false);
  }
}

void LimitLines::Show(const std::vector<BoundLine>& bounds) {
  if (lines_[0] == nullptr) {
    if (bounds.empty()) return;
    MakeLines();
  }
  // Each line runs from half a row before the first row to half a row after the last. With 0 rows,
  // max() still gives a span of -0.5 to 0.5.
  const double first = -0.5;
  const double last = std::max(1, chart_.settings().rowCount) - 0.5;
  QValueAxis& axis = *chart_.valueAxis();
  // Starting from the current range means this code only ever widens the axis, never narrows it.
  double low = axis.min();
  double high = axis.max();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    QLineSeries* line = lines_[i];
    if (i >= bounds.size()) {
      line->setVisible(false);
      line->clear();
      continue;
    }
    const BoundLine& bound = bounds[i];
    QPen pen(bound.colour, 1, Qt::DashLine);
    line->setPen(pen);
    line->replace({QPointF(first, bound.value), QPointF(last, bound.value)});
    line->setVisible(true);
    low = std::min(low, bound.value);
    high = std::max(high, bound.value);
  }
  // For example, an axis of 0 to 100 with a bound at 120 becomes 0 to 120, then rounded to nice
  // numbers.
  if (low < axis.min() || high > axis.max()) {
    axis.setRange(low, high);
    axis.applyNiceNumbers();
  }
}

}  // namespace quorvane::ui
