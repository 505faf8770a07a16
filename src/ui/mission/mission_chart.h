#pragma once

#include <QChartView>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "archive/series_query.h"

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

namespace quorvane::ui {

class SeriesBandLayer;

// The mission chart: up to three channels over a stretch of the archive on a UTC time axis,
// drawn from series query answers (buckets as min-max bands with their mean, or single frames).
// It keeps the visible time range and says when it changed; whoever reads the archive answers
// with ShowAnswer. Times are seconds since 1970, UTC.
class MissionChart : public QChartView {
  Q_OBJECT

 public:
  static constexpr int kMaxChannels = 3;
  // Zooming in stops with this many seconds in view.
  static constexpr double kMinimumSpan = 60;

  explicit MissionChart(QWidget* parent = nullptr);

  // The channels charted, in the order of the legend and of the requests.
  void SetChannels(std::vector<int> channels);
  const std::vector<int>& channels() const { return channels_; }

  // The request for the buckets of what is in view: the whole archive (open ends, so frames
  // added meanwhile are in it) unless zoomed, one bucket per pixel column of the plot.
  SeriesRequest VisibleRequest() const;
  // Draws an answer to VisibleRequest(). An answer for the whole archive sets its span.
  void ShowAnswer(const SeriesAnswer& answer, bool wholeArchive);
  const SeriesBandLayer& bands() const { return *bands_; }

  std::pair<double, double> visibleRange() const { return visible_; }
  std::optional<std::pair<double, double>> wholeRange() const { return whole_; }
  bool zoomed() const { return zoomed_; }
  void SetVisibleRange(double first, double last);
  // Shrinks (factor below 1) or widens the visible range around `time`.
  void ZoomAround(double time, double factor);
  void ResetZoom();

  // Where a point of the viewport falls on the time axis.
  double TimeAt(QPoint viewportPoint) const;
  bool OnPlot(QPoint viewportPoint) const;
  // The row drawn under a point of the viewport (within a few pixels of its band or frame), or
  // none.
  std::optional<std::size_t> RowHitAt(QPoint viewportPoint) const;
  // The row whose time is under a point of the viewport, for hovering; none off the plot.
  std::optional<std::size_t> RowAt(QPoint viewportPoint) const;
  QCategoryAxis* timeAxis() const { return timeAxis_; }
  QValueAxis* valueAxis() const { return valueAxis_; }

 signals:
  // The range in view or the plot's width changed: buckets are to be fetched anew.
  void rangeChanged();
  // An answer was drawn.
  void answerShown();

 private:
  void RenderTimeAxis();
  void RenderValueAxis(const std::vector<SeriesRow>& rows);

  std::vector<int> channels_;
  QCategoryAxis* timeAxis_;
  QValueAxis* valueAxis_;
  std::array<QLineSeries*, kMaxChannels> legend_{};
  SeriesBandLayer* bands_ = nullptr;
  std::optional<std::pair<double, double>> whole_;
  std::pair<double, double> visible_{0, 1};
  bool zoomed_ = false;
  int plotWidth_ = 0;
};

}  // namespace quorvane::ui
