/*
 * Turns pointer movement over the chart's viewport into a tooltip describing the row under it.
 * Mouse tracking makes moves arrive without a button held. The filter shows the text or hides the
 * tip and never consumes the event, so other filters and the view still get it.
 */
#include "ui/mission/mission_chart_hover.h"

#include <QMouseEvent>
#include <QToolTip>

#include "archive/series_row_text.h"
#include "telemetry/channel_names.h"
#include "ui/mission/mission_chart.h"
#include "ui/mission/series_band_layer.h"

namespace quorvane::ui {

MissionChartHover::MissionChartHover(MissionChart& chart) : QObject(&chart), chart_(chart) {
  chart_.viewport()->setMouseTracking(true);
  chart_.viewport()->installEventFilter(this);
}

QString MissionChartHover::TextAt(QPoint viewportPoint) const {
  const auto row = chart_.RowAt(viewportPoint);
  // No row under the pointer gives empty text, which hides the tooltip.
  if (!row) return {};
  std::vector<std::string> names;
  for (const int channel : chart_.channels()) names.push_back(ChannelName(channel));
  return QString::fromStdString(
      SeriesRowText(chart_.bands().rows()[*row], chart_.bands().perFrame(), names));
}

bool MissionChartHover::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::MouseMove) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QString text = TextAt(mouse->position().toPoint());
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(mouse->globalPosition().toPoint(), text, chart_.viewport());
  }
  return false;
}

}  // namespace quorvane::ui
