#pragma once

#include <QObject>
#include <QPoint>
#include <cstddef>

class QRubberBand;

namespace quorvane::ui {

class MissionChart;

// The mission chart's mouse and keys: the wheel zooms the time axis around the time under the
// pointer, a band dragged with the left button zooms to the times it spans, Home or a
// double-click away from the data shows the whole archive again; a double-click on a bucket or
// a frame asks for the pass that holds it.
class MissionChartZoom : public QObject {
  Q_OBJECT

 public:
  explicit MissionChartZoom(MissionChart& chart);

  // One wheel notch zooms in to this share of the time in view (out by its inverse).
  static constexpr double kWheelZoomFactor = 0.5;

 signals:
  // A double-click on the row (of the chart's drawn rows).
  void rowOpened(std::size_t row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MissionChart& chart_;
  QRubberBand* band_ = nullptr;
  QPoint bandStart_;
  bool dragging_ = false;
};

}  // namespace quorvane::ui
