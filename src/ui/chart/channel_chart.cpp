#include "ui/chart/channel_chart.h"

#include <QCategoryAxis>
#include <QHash>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/chart/axis_range.h"
#include "ui/chart/bar_layer.h"
#include "ui/widgets/window_style.h"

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
// Zooming in stops with this many rows in view.
constexpr double kMinimumVisibleRows = 4;
// Half a row at each end: row k is drawn centred on k.
constexpr double kRowHalfWidth = 0.5;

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

double ChannelChart::FullFirst() const { return -kRowHalfWidth; }

double ChannelChart::FullLast() const { return std::max(settings_.rowCount, 1) - kRowHalfWidth; }

bool ChannelChart::zoomed() const {
  return visible_.first > FullFirst() || visible_.second < FullLast();
}

void ChannelChart::SetVisibleRows(double first, double last) {
  visible_ = ClampedRange(first, last, FullFirst(), FullLast(), kMinimumVisibleRows);
  if (GroupBarsTooNarrow() != groupAsLines_) RenderSeries();
  RenderRowAxis();
  bars_->update();
}

void ChannelChart::ZoomAround(double row, double factor) {
  const auto [first, last] = ZoomedRange(visible_, row, factor);
  SetVisibleRows(first, last);
}

void ChannelChart::ResetZoom() { SetVisibleRows(FullFirst(), FullLast()); }

int ChannelChart::RowAt(QPoint viewportPoint) const {
  if (settings_.rowCount <= 0) return -1;
  const QPointF inChart = chart()->mapFromScene(mapToScene(viewportPoint));
  if (!chart()->plotArea().contains(inChart)) return -1;
  const double row = std::round(chart()->mapToValue(inChart, lines_[0]).x());
  return static_cast<int>(std::clamp(row, 0.0, settings_.rowCount - 1.0));
}

double ChannelChart::RowCoordinateAt(QPoint viewportPoint) const {
  return chart()->mapToValue(chart()->mapFromScene(mapToScene(viewportPoint)), lines_[0]).x();
}

void ChannelChart::SetDecimalMark(char mark) {
  QLocale locale = QLocale();
  if (locale.decimalPoint() != QChar::fromLatin1(mark)) {
    locale = mark == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
  }
  // Axis labels, like the value boxes, show no digit grouping.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  chart()->setLocale(locale);
  chart()->setLocalizeNumbers(true);
}

int ChannelChart::VisibleLabelStep() const {
  const int fullStep = LabelStep();
  if (!zoomed()) return fullStep;
  const double share = (visible_.second - visible_.first) / (FullLast() - FullFirst());
  return std::max(1, static_cast<int>(std::lround(fullStep * share)));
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
  visible_ = {FullFirst(), FullLast()};
  RenderSeries();
  chart()->legend()->setAlignment(Qt::AlignBottom);
  RenderRowAxis();
  RenderValueAxis();
}

bool ChannelChart::GroupBarsTooNarrow() const {
  if (settings_.chartType != ChartType::Bars || settings_.columnCount < 2) return false;
  // Before the chart was first laid out its plot area is empty; the view's width is near it.
  const qreal plotWidth =
      chart()->plotArea().width() > 0 ? chart()->plotArea().width() : viewport()->width();
  const double pixelsPerRow = plotWidth / (visible_.second - visible_.first);
  return pixelsPerRow * BarLayer::BarWidthInRows(settings_.columnCount) < 1.0;
}

void ChannelChart::RenderSeries() {
  groupAsLines_ = GroupBarsTooNarrow();
  if (settings_.chartType == ChartType::Bars && !groupAsLines_) {
    RenderBars();
  } else {
    bars_->SetBars({}, settings_.penWidth);
  }
  RenderLines();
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
    if (settings_.chartType == ChartType::Lines || groupAsLines_) {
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
  const int rows = std::min<int>(settings_.rowCount, settings_.rowLabels.size());
  rowAxis_->setStartValue(FullFirst());
  rowAxis_->setRange(visible_.first, visible_.second);
  // The axis accepts each label once, but reception times repeat: repeats get invisible
  // zero-width characters appended, so they read the same.
  QHash<QString, int> timesSeen;
  const int step = VisibleLabelStep();
  // Labelled rows stay multiples of the step, so labels keep their rows while the view moves.
  const int firstVisible = std::max(0, static_cast<int>(std::ceil(visible_.first)));
  for (int row = (firstVisible + step - 1) / step * step; row < rows && row <= visible_.second;
       row += step) {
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
