#pragma once

#include <QObject>

#include "ui/chart/limit_lines.h"

namespace quorvane::ui {

class BatchModel;
class LimitHistory;
struct ChartFrame;

// The chart of a single channel with numeric limits shows its yellow and red bounds as
// horizontal lines; group charts and channels without such limits show none.
class LimitChartView : public QObject {
  Q_OBJECT

 public:
  LimitChartView(BatchModel& batch, const LimitHistory& history, ChartFrame& frame,
                 QObject* parent);


 private:
  // Runs after the chart view has drawn the chart.
  void ShowBounds();

  BatchModel& batch_;
  const LimitHistory& history_;
  ChartFrame& frame_;
  LimitLines lines_;
};

}  // namespace quorvane::ui
