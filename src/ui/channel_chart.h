#pragma once

#include <QChartView>
#include <array>

#include "chart_settings.h"

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

namespace quorvane::ui {

class BarLayer;

// The chart of the selected channel or group. The plot routines write its settings and then
// draw it once; the chart, its series and axes are made once and reused. The line series
// carry the legend in both kinds of chart; bars are painted by a layer of their own.
class ChannelChart : public QChartView {
  Q_OBJECT

 public:
  explicit ChannelChart(QWidget* parent = nullptr);

  ChartSettings& settings() { return settings_; }
  const ChartSettings& settings() const { return settings_; }

  // Draws the chart as the settings say.
  void Render();

  // What is drawn, for whoever needs to read it back.
  const BarLayer& barLayer() const { return *bars_; }
  QLineSeries* lineSeries(int column) const { return lines_[column]; }
  QCategoryAxis* rowAxis() const { return rowAxis_; }
  QValueAxis* valueAxis() const { return valueAxis_; }
  // Rows that carry a label, 0-based; one every `LabelStep()` rows.
  int LabelStep() const;

 private:
  QColor SeriesColour(int column) const;
  void RenderBars();
  void RenderLines();
  void RenderRowAxis();
  void RenderValueAxis();

  ChartSettings settings_;
  BarLayer* bars_ = nullptr;
  std::array<QLineSeries*, kMaxSeries> lines_{};
  QCategoryAxis* rowAxis_;
  QValueAxis* valueAxis_;
};

}  // namespace quorvane::ui
