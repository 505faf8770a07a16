/*
 * Draws the selected channel's yellow and red limit bounds as horizontal lines on the chart. The
 * constructor hooks channel selection, appended records, batch reset and the Check1 checkbox to
 * ShowBounds. ShowBounds looks up the channel's checked limits and hands their bounds to the
 * LimitLines built over MSChart1.
 */
#include "ui/views/limit_chart_view.h"

#include <QCheckBox>

#include "ui/batch/batch_model.h"
#include "ui/batch/limit_history.h"
#include "ui/chart/channel_chart.h"
#include "ui/chart/chart_frame.h"
#include "ui/views/limit_box_colours.h"

namespace quorvane::ui {
namespace {

// A yellow that a thin line shows on the chart's white.
const QColor kYellowBoundColour{230, 170, 0};

// Yellow comes before red, and each range that is present adds its low and then its high. A
// channel with both ranges fully bounded gives four lines; one with only a red high gives one.
std::vector<BoundLine> BoundsOf(const ChannelLimits& limits) {
  std::vector<BoundLine> bounds;
  for (const auto& [range, colour] :
       {std::pair{&limits.yellow, kYellowBoundColour}, {&limits.red, kRedAlarmBackground}}) {
    if (!*range) continue;
    if ((*range)->low) bounds.push_back({*(*range)->low, colour});
    if ((*range)->high) bounds.push_back({*(*range)->high, colour});
  }
  return bounds;
}

}  // namespace

LimitChartView::LimitChartView(BatchModel& batch, const LimitHistory& history, ChartFrame& frame,
                               QObject* parent)
    : QObject(parent), batch_(batch), history_(history), frame_(frame), lines_(*frame.MSChart1) {
  connect(&batch_, &BatchModel::channelSelected, this, &LimitChartView::ShowBounds);
  connect(&batch_, &BatchModel::recordsAppended, this, &LimitChartView::ShowBounds);
  connect(&batch_, &BatchModel::batchReset, this, &LimitChartView::ShowBounds);
  connect(frame_.Check1, &QCheckBox::clicked, this, &LimitChartView::ShowBounds);
}

void LimitChartView::ShowBounds() {
  const LimitSet* limits = history_.limits();
  const ChannelChart& chart = *frame_.MSChart1;
  // Only a chart with exactly one column gets lines. No limit set, or a channel that Checked
  // returns null for, passes an empty list to Show.
  const ChannelLimits* channel = limits != nullptr && chart.settings().columnCount == 1
                                     ? limits->Checked(batch_.SelectedChannel())
                                     : nullptr;
  lines_.Show(channel != nullptr ? BoundsOf(*channel) : std::vector<BoundLine>());
}

}  // namespace quorvane::ui
