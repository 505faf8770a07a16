#pragma once

#include <QColor>
#include <array>
#include <vector>

class QLineSeries;

namespace quorvane::ui {

class ChannelChart;

// One bound of a channel's limits, drawn across the chart.
struct BoundLine {
  double value;
  QColor colour;
};

// Horizontal lines at a channel's yellow and red bounds, over every row of the chart, with the
// value axis widened so each of them is in view. The lines are made the first time there are
// any, so a chart without limits holds exactly the series it always had.
class LimitLines {
 public:
  static constexpr int kMaxLines = 4;

  explicit LimitLines(ChannelChart& chart) : chart_(chart) {}

  // Draws these lines over the chart as it was just rendered; none hides them all.
  void Show(const std::vector<BoundLine>& bounds);

 private:
  void MakeLines();

  ChannelChart& chart_;
  std::array<QLineSeries*, kMaxLines> lines_{};
};

}  // namespace quorvane::ui
