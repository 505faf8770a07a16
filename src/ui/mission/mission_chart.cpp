/*
 * Charts up to three channels on a category time axis and a value axis; hidden empty line series
 * provide the legend and tie the axes, while a SeriesBandLayer paints the rows of each answer.
 * visible_ is the range on screen and whole_ the archive's span from the last whole-archive
 * answer; VisibleRequest carries a range only while zoomed_. A change of channels or range, or a
 * clearly different plot width, emits rangeChanged so the reader fetches buckets and calls
 * ShowAnswer, which redraws the axes and bands and emits answerShown.
 */
#include "ui/mission/mission_chart.h"

#include <QCategoryAxis>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>

#include "archive/series_runs.h"
#include "archive/time_axis_ticks.h"
#include "telemetry/channel_names.h"
#include "ui/chart/axis_range.h"
#include "ui/mission/series_band_layer.h"
#include "ui/widgets/window_style.h"

namespace quorvane::ui {
namespace {

// The colour of each legend slot; position i of channels_ uses kColours[i] for both its legend
// entry and its bands.
const std::array<QColor, MissionChart::kMaxChannels> kColours = {
    QColor(32, 159, 223), QColor(214, 64, 48), QColor(246, 166, 37)};
// A time label takes about this many pixels with the space after it.
constexpr int kPixelsPerTimeLabel = 110;
// A double-click or hover this close to a band or frame, in pixels, is on it.
constexpr qreal kHitReach = 4;
// The plot's width changed by more than its this-many'th part asks for buckets anew.
constexpr int kRefetchWidthShare = 20;
// An archive of one second is shown a minute wide.
constexpr double kShortestWhole = 60;

// Floors to whole seconds, so 12.7 becomes 12 and -0.5 becomes -1.
std::chrono::sys_seconds FromSeconds(double time) {
  return std::chrono::sys_seconds(
      std::chrono::seconds(static_cast<std::int64_t>(std::floor(time))));
}

}  // namespace

MissionChart::MissionChart(QWidget* parent)
    : QChartView(parent), timeAxis_(new QCategoryAxis), valueAxis_(new QValueAxis) {
  setObjectName(QStringLiteral("MissionChart"));
  auto* chart = new QChart;
  chart->setFont(WindowFont());
  chart->legend()->setFont(WindowFont());
  chart->legend()->setAlignment(Qt::AlignTop);
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setBackgroundRoundness(0);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->addAxis(timeAxis_, Qt::AlignBottom);
  chart->addAxis(valueAxis_, Qt::AlignLeft);
  // Empty line series carry the legend and the axes; the layer paints the data.
  for (std::size_t index = 0; index < legend_.size(); ++index) {
    legend_[index] = new QLineSeries;
    legend_[index]->setColor(kColours[index]);
    chart->addSeries(legend_[index]);
    legend_[index]->attachAxis(timeAxis_);
    legend_[index]->attachAxis(valueAxis_);
    legend_[index]->setVisible(false);
  }
  timeAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  timeAxis_->setTruncateLabels(false);
  timeAxis_->setLabelsFont(WindowFont());
  timeAxis_->setTitleText(QStringLiteral("UTC"));
  timeAxis_->setTitleFont(WindowFont());
  valueAxis_->setLabelsFont(WindowFont());
  bands_ = new SeriesBandLayer(*chart, *timeAxis_, *valueAxis_);
  setChart(chart);
  setRenderHint(QPainter::Antialiasing, false);
  setMinimumSize(200, 120);
  // The plot's width decides the labels and the number of buckets.
  connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
    RenderTimeAxis();
    // The time labels are redrawn on every change because how many fit depends on the width.
    const int width = static_cast<int>(plot.width());
    // The value axis's labels change the plot's width by a few pixels with each answer; asking
    // again for them would go round for ever.
    if (std::abs(width - plotWidth_) <= plotWidth_ / kRefetchWidthShare) return;
    // With plotWidth_ at 600, widths from 570 to 630 are ignored and 640 refetches; the starting 0
    // makes the first nonzero width always refetch.
    plotWidth_ = width;
    emit rangeChanged();
  });
  RenderTimeAxis();
}

void MissionChart::SetChannels(std::vector<int> channels) {
  // Channels beyond the three legend slots are dropped.
  if (channels.size() > legend_.size()) channels.resize(legend_.size());
  channels_ = std::move(channels);
  for (std::size_t index = 0; index < legend_.size(); ++index) {
    const bool shown = index < channels_.size();
    legend_[index]->setVisible(shown);
    legend_[index]->setName(shown ? QString::fromStdString(ChannelName(channels_[index]))
                                  : QString());
  }
  // Old rows are cleared at once, because their figures belong to the previous channels; the next
  // answer fills the bands again.
  bands_->SetRows({}, false, {});
  emit rangeChanged();
}

SeriesRequest MissionChart::VisibleRequest() const {
  SeriesRequest request;
  request.channels = channels_;
  // One bucket per pixel column, kept between 10 and kMaxSeriesBuckets, so a 4-pixel plot still
  // asks for 10.
  request.maxBuckets =
      std::clamp(static_cast<int>(chart()->plotArea().width()), 10, kMaxSeriesBuckets);
  // Without a zoom no range is set, leaving both ends open.
  if (zoomed_) request.range = {FromSeconds(visible_.first), FromSeconds(visible_.second)};
  return request;
}

void MissionChart::ShowAnswer(const SeriesAnswer& answer, bool wholeArchive) {
  if (wholeArchive) {
    if (answer.span) {
      double first = Seconds(answer.span->first);
      // Plus one so that the last second is included: a single frame at 100 spans 100 to 101.
      double last = Seconds(answer.span->last) + 1;
      // A span under a minute is centred in one: 100 to 101 becomes 70.5 to 130.5.
      if (last - first < kShortestWhole) {
        const double middle = (first + last) / 2;
        first = middle - kShortestWhole / 2;
        last = middle + kShortestWhole / 2;
      }
      whole_ = std::make_pair(first, last);
    } else {
      // An empty archive drops whole_ but keeps visible_, so SetVisibleRange and ResetZoom do
      // nothing and no time labels are drawn.
      whole_.reset();
    }
    // While zoomed, the user's range survives a whole-archive answer.
    if (!zoomed_ && whole_) visible_ = *whole_;
    RenderTimeAxis();
  }
  std::vector<QColor> colours;
  // Colours are paired by position with channels_.
  for (std::size_t index = 0; index < channels_.size(); ++index) colours.push_back(kColours[index]);
  RenderValueAxis(answer.rows);
  bands_->SetRows(answer.rows, answer.perFrame, std::move(colours));
  emit answerShown();
}

void MissionChart::SetVisibleRange(double first, double last) {
  if (!whole_) return;
  visible_ = ClampedRange(first, last, whole_->first, whole_->second, kMinimumSpan);
  // A range reaching both ends of whole_ counts as not zoomed, so the next request is open-ended
  // again.
  zoomed_ = visible_.first > whole_->first || visible_.second < whole_->second;
  RenderTimeAxis();
  emit rangeChanged();
}

void MissionChart::ZoomAround(double time, double factor) {
  const auto [first, last] = ZoomedRange(visible_, time, factor);
  // The zoomed range still goes through SetVisibleRange, so it cannot leave the archive's span.
  SetVisibleRange(first, last);
}

void MissionChart::ResetZoom() {
  if (whole_) SetVisibleRange(whole_->first, whole_->second);
}

void MissionChart::RenderTimeAxis() {
  // Categories are removed by label, clearing every old tick before the new ones are appended.
  for (const QString& label : timeAxis_->categoriesLabels()) timeAxis_->remove(label);
  timeAxis_->setRange(visible_.first, visible_.second);
  // At least two labels; a 550-pixel plot asks for 5.
  const int labels =
      std::max(2, static_cast<int>(chart()->plotArea().width()) / kPixelsPerTimeLabel);
  if (whole_) {
    // Ticks start at the first whole second in view: a view from 10.4 asks from 11.
    for (const TimeAxisTick& tick : TimeAxisTicks(FromSeconds(std::ceil(visible_.first)),
                                                  FromSeconds(visible_.second), labels)) {
      timeAxis_->append(QString::fromStdString(tick.label), Seconds(tick.at));
    }
  }
}

void MissionChart::RenderValueAxis(const std::vector<SeriesRow>& rows) {
  double low = INFINITY;
  double high = -INFINITY;
  for (const SeriesRow& row : rows) {
    for (const SeriesFigures& figures : row.channels) {
      // Empty buckets carry no minimum or maximum and are skipped.
      if (figures.count == 0) continue;
      low = std::min(low, figures.min);
      high = std::max(high, figures.max);
    }
  }
  // With no figures, low stays infinite and high negative infinite, so the axis falls back to 0 to
  // 1; the negated test also catches NaN.
  if (!(low <= high)) {
    low = 0;
    high = 1;
  } else if (high - low < 1e-9) {
    low -= 1;
    high += 1;
  }
  // Five per cent of padding on each side: 4 to 6 becomes 3.9 to 6.1 before applyNiceNumbers
  // rounds the ends.
  const double margin = (high - low) * 0.05;
  valueAxis_->setRange(low - margin, high + margin);
  valueAxis_->applyNiceNumbers();
}

double MissionChart::TimeAt(QPoint viewportPoint) const {
  const QPointF inChart = chart()->mapFromScene(mapToScene(viewportPoint));
  const QRectF plot = chart()->plotArea();
  // A plot without width maps every point to the start of the range instead of dividing by zero.
  if (plot.width() <= 0) return visible_.first;
  // A linear map: with the plot's left edge at 50, a width of 500 and a view of 0 to 100, x 300
  // gives time 50.
  return visible_.first +
         (inChart.x() - plot.left()) / plot.width() * (visible_.second - visible_.first);
}

bool MissionChart::OnPlot(QPoint viewportPoint) const {
  return chart()->plotArea().contains(chart()->mapFromScene(mapToScene(viewportPoint)));
}

std::optional<std::size_t> MissionChart::RowAt(QPoint viewportPoint) const {
  const std::vector<SeriesRow>& rows = bands_->rows();
  if (!OnPlot(viewportPoint) || rows.empty()) return std::nullopt;
  // Seconds per pixel, with the width floored at one, so kHitReach pixels become a time tolerance
  // for SeriesRowNear.
  const double perPixel =
      (visible_.second - visible_.first) / std::max(1.0, chart()->plotArea().width());
  const std::size_t row = SeriesRowNear(rows, TimeAt(viewportPoint), kHitReach * perPixel);
  // A result at or past rows.size() means no row was near enough.
  if (row >= rows.size()) return std::nullopt;
  return row;
}

std::optional<std::size_t> MissionChart::RowHitAt(QPoint viewportPoint) const {
  const std::optional<std::size_t> row = RowAt(viewportPoint);
  if (!row) return std::nullopt;
  const qreal y = chart()->mapFromScene(mapToScene(viewportPoint)).y();
  for (const SeriesFigures& figures : bands_->rows()[*row].channels) {
    if (figures.count == 0) continue;
    // Screen y grows downwards, so a band's maximum lies above its minimum; the point must fall
    // within that band widened by kHitReach pixels, for any channel that has data.
    if (y >= bands_->YOf(figures.max) - kHitReach && y <= bands_->YOf(figures.min) + kHitReach) {
      return row;
    }
  }
  return std::nullopt;
}

}  // namespace quorvane::ui
