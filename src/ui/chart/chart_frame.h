#pragma once

#include <QCheckBox>
#include <QGroupBox>

#include "ui/chart/channel_chart.h"

namespace quorvane::ui {

// The frame below the tabs: its caption names the selected channel; it holds the chart and
// the "B" box (bars when checked, lines when clear) on the chart's lower right corner.
struct ChartFrame {
  QGroupBox* Frame1 = nullptr;
  ChannelChart* MSChart1 = nullptr;
  QCheckBox* Check1 = nullptr;
};

ChartFrame BuildChartFrame(QWidget& formArea);

}  // namespace quorvane::ui
