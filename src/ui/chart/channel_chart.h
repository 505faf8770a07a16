#pragma once

#include <QChartView>
#include <array>
#include <utility>

#include "ui/chart/chart_settings.h"

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

namespace quorvane::ui {

class BarLayer;

// What a chart's rows and series stand for, beyond what is drawn: read by the hover tooltip.
struct ChartRowDetails {
  QStringList receptionTimes;  // one per row
  std::array<QString, kMaxSeries> units;
};

// The chart of the selected channel or group. The plot routines write its settings and then
// draw it once; the chart, its series and axes are made once and reused. The line series
// carry the legend in both kinds of chart; bars are painted by a layer of their own.
class ChannelChart : public QChartView {
  Q_OBJECT

 public:
  explicit ChannelChart(QWidget* parent = nullptr);

  ChartSettings& settings() { return settings_; }
  const ChartSettings& settings() const { return settings_; }

  // Draws the chart as the settings say, over all rows.
  void Render();

  // The part of the row axis in view, in row coordinates (row k is centred on k). Zooming
  // keeps at least a few rows in view and never leaves the charted rows.
  std::pair<double, double> visibleRows() const { return visible_; }
  bool zoomed() const;
  void SetVisibleRows(double first, double last);
  // Shrinks (factor below 1) or widens the visible rows around `row`.
  void ZoomAround(double row, double factor);
  void ResetZoom();
  // The row nearest to a point of the viewport, or -1 off the plot area or without rows.
  int RowAt(QPoint viewportPoint) const;
  // Where a point of the viewport falls on the row axis, in row coordinates.
  double RowCoordinateAt(QPoint viewportPoint) const;

  ChartRowDetails& rowDetails() { return rowDetails_; }
  const ChartRowDetails& rowDetails() const { return rowDetails_; }
  // The decimal mark of the value axis labels.
  void SetDecimalMark(char mark);
  // A group of bars narrower than a pixel each is drawn as lines instead.
  bool groupDrawnAsLines() const { return groupAsLines_; }

  // What is drawn, for whoever needs to read it back.
  const BarLayer& barLayer() const { return *bars_; }
  QLineSeries* lineSeries(int column) const { return lines_[column]; }
  QCategoryAxis* rowAxis() const { return rowAxis_; }
  QValueAxis* valueAxis() const { return valueAxis_; }
  // Rows that carry a label, 0-based; one every `LabelStep()` rows when all rows are in
  // view. Zoomed in, labels keep about the same spacing on screen.
  int LabelStep() const;
  int VisibleLabelStep() const;

 private:
  QColor SeriesColour(int column) const;
  void RenderBars();
  void RenderLines();
  void RenderSeries();
  bool GroupBarsTooNarrow() const;
  double FullFirst() const;
  double FullLast() const;
  void RenderRowAxis();
  void RenderValueAxis();

  ChartSettings settings_;
  BarLayer* bars_ = nullptr;
  std::array<QLineSeries*, kMaxSeries> lines_{};
  QCategoryAxis* rowAxis_;
  QValueAxis* valueAxis_;
  std::pair<double, double> visible_{-0.5, 0.5};
  ChartRowDetails rowDetails_;
  bool groupAsLines_ = false;
};

}  // namespace quorvane::ui
