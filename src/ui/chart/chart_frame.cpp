/*
 * Builds the chart group box on the form area with the chart and the "B" check box inside it, each
 * placed by the layout tables, and returns the three widget pointers. The Qt parents own the
 * widgets.
 */
#include "ui/chart/chart_frame.h"

#include "ui/widgets/layout_tables.h"
#include "ui/widgets/window_style.h"

namespace quorvane::ui {

ChartFrame BuildChartFrame(QWidget& formArea) {
  ChartFrame frame;
  frame.Frame1 = new QGroupBox(&formArea);
  frame.Frame1->setObjectName("Frame1");
  frame.Frame1->setGeometry(ToPixels(place::Frame1));
  frame.Frame1->setFont(FrameCaptionFont());
  SetBackground(frame.Frame1, kFormBackground);

  frame.MSChart1 = new ChannelChart(frame.Frame1);
  frame.MSChart1->setObjectName("MSChart1");
  frame.MSChart1->setGeometry(ToPixels(place::MSChart1));
  frame.MSChart1->setToolTip("graphical value");
  frame.MSChart1->setFont(WindowFont());

  frame.Check1 = new QCheckBox("B", frame.Frame1);
  frame.Check1->setObjectName("Check1");
  frame.Check1->setGeometry(ToPixels(place::Check1));
  frame.Check1->setFont(WindowFont());
  // The box starts checked, so charts are drawn as bars until the user clears it.
  frame.Check1->setChecked(true);
  // The box is only 25 pixels wide: keep the caption right next to the indicator.
  frame.Check1->setStyleSheet("QCheckBox { spacing: 2px; }");
  SetBackground(frame.Check1, kFormBackground);
  // The box was created after the chart and overlaps its corner; raise() keeps it stacked above
  // the chart.
  frame.Check1->raise();
  return frame;
}

}  // namespace quorvane::ui
