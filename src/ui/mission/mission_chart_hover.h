#pragma once

#include <QObject>
#include <QString>

class QPoint;

namespace quorvane::ui {

class MissionChart;

// The mission chart's tooltip: over the plot it names the bucket under the pointer (its time
// range, and each channel's minimum, maximum, mean and count) or the single frame (its time and
// values), following the pointer.
class MissionChartHover : public QObject {
  Q_OBJECT

 public:
  explicit MissionChartHover(MissionChart& chart);

  // The tooltip at a point of the viewport; empty where no row is.
  QString TextAt(QPoint viewportPoint) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MissionChart& chart_;
};

}  // namespace quorvane::ui
