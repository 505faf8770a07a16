#include "channel_chart.h"

#include <QCategoryAxis>
#include <QHash>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "bar_layer.h"
#include "window_style.h"

namespace quorvane::ui {
namespace {

// With automatic scaling the chart labels about this many rows at most.
constexpr int kAutomaticLabelCount = 25;
// The pen width is given in the chart's own unit; a tenth of it is a bold line in pixels.
constexpr float kPenUnitsPerPixel = 10;
// Single charts before any group chart get the first of these.
const std::array<QColor, kMaxSeries> kDefaultColours = {QColor(32, 159, 223), QColor(153, 202, 83),
                                                        QColor(246, 166, 37)};
const QChar kZeroWidthSpace(0x200B);

}  // namespace

ChannelChart::ChannelChart(QWidget* parent)
    : QChartView(parent), rowAxis_(new QCategoryAxis), valueAxis_(new QValueAxis) {
  auto* chart = new QChart;
  chart->setFont(WindowFont());
  chart->legend()->setFont(WindowFont());
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setBackgroundRoundness(0);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->addAxis(rowAxis_, Qt::AlignBottom);
  chart->addAxis(valueAxis_, Qt::AlignLeft);
  for (auto& line : lines_) {
    line = new QLineSeries;
    chart->addSeries(line);
    line->attachAxis(rowAxis_);
    line->attachAxis(valueAxis_);
    line->setVisible(false);
  }
  bars_ = new BarLayer(*chart, *lines_[0]);
  rowAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  rowAxis_->setLabelsAngle(-90);
  rowAxis_->setTruncateLabels(false);
  rowAxis_->setLabelsFont(WindowFont());
  rowAxis_->setGridLineVisible(false);
  valueAxis_->setLabelsFont(WindowFont());
  setChart(chart);
  setRenderHint(QPainter::Antialiasing, false);
}

int ChannelChart::LabelStep() const {
  if (settings_.autoScale) {
    return std::max(1, (settings_.rowCount + kAutomaticLabelCount - 1) / kAutomaticLabelCount);
  }
  return std::max(1, settings_.divisionsPerLabel);
}

QColor ChannelChart::SeriesColour(int column) const {
  return settings_.seriesColours[column].value_or(kDefaultColours[column]);
}

void ChannelChart::Render() {
  if (settings_.chartType == ChartType::Bars) {
    RenderBars();
  } else {
    bars_->SetBars({}, settings_.penWidth);
  }
  RenderLines();
  chart()->legend()->setAlignment(Qt::AlignBottom);
  RenderRowAxis();
  RenderValueAxis();
}

void ChannelChart::RenderBars() {
  std::vector<BarLayer::Series> series;
  for (int column = 0; column < settings_.columnCount; ++column) {
    series.push_back({settings_.data[column], SeriesColour(column)});
  }
  bars_->SetBars(std::move(series), settings_.penWidth);
}

void ChannelChart::RenderLines() {
  const qreal penPixels = std::max(1.0f, settings_.penWidth / kPenUnitsPerPixel);
  for (int column = 0; column < kMaxSeries; ++column) {
    QLineSeries* line = lines_[column];
    if (column >= settings_.columnCount) {
      line->setVisible(false);
      line->clear();
      continue;
    }
    // With bars the line stays empty and only carries the series' legend entry.
    QList<QPointF> points;
    if (settings_.chartType == ChartType::Lines) {
      const std::vector<double>& values = settings_.data[column];
      points.reserve(static_cast<qsizetype>(values.size()));
      for (std::size_t row = 0; row < values.size(); ++row)
        points.append(QPointF(row, values[row]));
    }
    line->setName(settings_.legendTexts[column]);
    line->setPen(QPen(SeriesColour(column), penPixels));
    line->replace(points);
    line->setVisible(true);
  }
}

void ChannelChart::RenderRowAxis() {
  for (const QString& label : rowAxis_->categoriesLabels()) rowAxis_->remove(label);
  const int rows = settings_.rowCount;
  rowAxis_->setStartValue(-0.5);
  rowAxis_->setRange(-0.5, std::max(rows, 1) - 0.5);
  // The axis accepts each label once, but reception times repeat: repeats get invisible
  // zero-width characters appended, so they read the same.
  QHash<QString, int> timesSeen;
  const int step = LabelStep();
  for (int row = 0; row < rows && row < settings_.rowLabels.size(); row += step) {
    QString label = settings_.rowLabels[row];
    const int seen = timesSeen[label]++;
    if (seen > 0) label.append(QString(seen, kZeroWidthSpace));
    rowAxis_->append(label, row);
  }
}

void ChannelChart::RenderValueAxis() {
  double low = 0;
  double high = 0;
  bool any = false;
  for (int column = 0; column < settings_.columnCount; ++column) {
    for (double value : settings_.data[column]) {
      if (!std::isfinite(value)) continue;
      if (!any) {
        low = high = value;
        any = true;
      }
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  // Bars grow from zero, so their axis always shows it.
  if (settings_.chartType == ChartType::Bars) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
  }
  if (low == high) {
    low -= 1;
    high += 1;
  }
  valueAxis_->setRange(low, high);
  valueAxis_->applyNiceNumbers();
}

}  // namespace quorvane::ui
