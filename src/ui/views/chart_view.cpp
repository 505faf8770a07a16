#include "ui/views/chart_view.h"

#include "telemetry/channel_catalogue.h"
#include "ui/batch/batch_model.h"
#include "ui/chart/channel_plots.h"
#include "ui/chart/chart_frame.h"
#include "ui/widgets/channel_grid.h"
#include "ui/widgets/key_state_filter.h"

namespace quorvane::ui {

ChartView::ChartView(BatchModel& batch, const ChannelGrid& grid, ChartFrame& frame,
                     KeyStateFilter& keyState, QObject* parent)
    : QObject(parent), batch_(batch), grid_(grid), frame_(frame), keyState_(keyState) {
  connect(&batch_, &BatchModel::channelSelected, this, &ChartView::ShowSelectedChannel);
  connect(&batch_, &BatchModel::recordsAppended, this, &ChartView::Check1_Click);
  // A new batch empties the chart with the tables, as it empties the value boxes.
  connect(&batch_, &BatchModel::batchReset, this, &ChartView::Check1_Click);
  connect(frame_.Check1, &QCheckBox::clicked, this, &ChartView::Check1_Click);
}

void ChartView::ShowSelectedChannel(int index) {
  if (!ChooseChart(index)) return;
  const QString unit = grid_.Label2[index]->text();
  QString caption = grid_.Option1[index]->text();
  // Only an empty unit counts as none: a blank unit shows as " ( )".
  if (!unit.isEmpty()) caption += " (" + unit + ")";
  frame_.Frame1->setTitle(caption);
}

bool ChartView::ChooseChart(int index) {
  // Both keys are asked every time: each query uses up a press.
  const bool shiftPressed = keyState_.TakeNewPress(TrackedKey::Shift);
  const bool rightButtonPressed = keyState_.TakeNewPress(TrackedKey::RightMouseButton);
  if (shiftPressed || rightButtonPressed) {
    const auto group = ChannelGroupOf(index);
    // A channel of no group draws nothing, and the title stays with what the chart shows.
    if (!group) return false;
    PlotChannelGroup(*frame_.MSChart1, batch_.state(), grid_, *group);
    return true;
  }
  PlotChannel(*frame_.MSChart1, batch_.state(), grid_, frame_.Check1->isChecked(), index);
  return true;
}

void ChartView::Check1_Click() {
  PlotChannel(*frame_.MSChart1, batch_.state(), grid_, frame_.Check1->isChecked(),
              batch_.SelectedChannel());
}

}  // namespace quorvane::ui
