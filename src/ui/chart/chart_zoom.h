#pragma once

#include <QObject>
#include <QPoint>

class QRubberBand;

namespace quorvane::ui {

class ChannelChart;

// Zooming the chart's row axis with the mouse and the keyboard: the wheel zooms around the row
// under the pointer, a band dragged with the left button zooms to the rows it spans, and a
// double-click or Home while the chart has the focus shows all rows again.
class ChartZoom : public QObject {
  Q_OBJECT

 public:
  explicit ChartZoom(ChannelChart& chart);

  // One wheel notch zooms in to this share of the rows in view (out by its inverse).
  static constexpr double kWheelZoomFactor = 0.8;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ViewportEvent(QEvent* event);
  void StartBand(QPoint at);
  void StretchBand(QPoint to);
  void FinishBand(QPoint at);

  ChannelChart& chart_;
  QRubberBand* band_ = nullptr;
  QPoint bandStart_;
  bool dragging_ = false;
};

}  // namespace quorvane::ui
