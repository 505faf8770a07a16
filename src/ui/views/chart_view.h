#pragma once

#include <QObject>

namespace quorvane::ui {

class BatchModel;
class KeyStateFilter;
struct ChannelGrid;
struct ChartFrame;

// The chart and its frame: the frame's caption names the selected channel, the chart plots it
// (or its group, with Shift or the right mouse button held) and follows new records and the
// "B" box.
class ChartView : public QObject {
  Q_OBJECT

 public:
  ChartView(BatchModel& batch, const ChannelGrid& grid, ChartFrame& frame, KeyStateFilter& keyState,
            QObject* parent);

  // Bars or lines for the selected channel alone.
  void Check1_Click();

 private:
  void ShowSelectedChannel(int index);
  // Draws the selected channel, or its group when Shift or the right button came with the
  // choice; false when nothing was drawn (a group was asked for a channel of none).
  bool ChooseChart(int index);

  BatchModel& batch_;
  const ChannelGrid& grid_;
  ChartFrame& frame_;
  KeyStateFilter& keyState_;
};

}  // namespace quorvane::ui
