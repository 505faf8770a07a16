/*
 * Replaces the tooltips of the chart's viewport with per-row details. The event filter answers
 * tooltip events with ShowAt, which asks the chart which row is under the pointer and builds that
 * row's text with TextOfRow. Off the plot area it falls back to the chart's own tooltip. Mouse
 * tracking lets the filter refresh the text as the pointer moves while a tip is visible. showing_
 * records whether the visible tip is a row tip, so leaving the plot area swaps back to the chart's
 * tooltip only once.
 */
#include "ui/chart/chart_hover.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "telemetry/value_text.h"
#include "ui/chart/channel_chart.h"

namespace quorvane::ui {

ChartHover::ChartHover(ChannelChart& chart, char decimalMark)
    : QObject(&chart), chart_(chart), decimalMark_(decimalMark) {
  // Without tracking, the viewport would receive move events only while a button is pressed.
  chart_.viewport()->setMouseTracking(true);
  chart_.viewport()->installEventFilter(this);
}

QString ChartHover::TextOfRow(int row) const {
  const ChartSettings& settings = chart_.settings();
  if (row < 0 || row >= settings.rowCount) return {};
  const ChartRowDetails& details = chart_.rowDetails();
  QStringList lines;
  // Records are numbered from 1 for the user: row 0 reads "Record 1".
  lines.append(QStringLiteral("Record %1").arg(row + 1));
  // value() gives an empty text when no reception time is stored for the row.
  lines.append(QStringLiteral("RX Timestamp: ") + details.receptionTimes.value(row));
  for (int column = 0; column < settings.columnCount; ++column) {
    const std::vector<double>& values = settings.data[column];
    // A series holding fewer values than the row count adds no line for this row, instead of
    // reading past its end.
    if (static_cast<std::size_t>(row) >= values.size()) continue;
    QString line = settings.legendTexts[column] + QStringLiteral(": ") +
                   QString::fromStdString(FormatNumber(values[row], decimalMark_));
    // A unit label of one blank stands for no unit.
    const QString unit = details.units[column].trimmed();
    if (!unit.isEmpty()) line += QLatin1Char(' ') + unit;
    lines.append(line);
  }
  return lines.join(QLatin1Char('\n'));
}

bool ChartHover::ShowAt(QPoint viewportPoint, QPoint globalPoint) {
  const QString text = TextOfRow(chart_.RowAt(viewportPoint));
  if (text.isEmpty()) return false;
  QToolTip::showText(globalPoint, text, chart_.viewport());
  showing_ = true;
  return true;
}

bool ChartHover::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // Off the plot area the chart's own tooltip stands; the scene would show none.
    if (!ShowAt(help->pos(), help->globalPos())) {
      QToolTip::showText(help->globalPos(), chart_.toolTip(), chart_.viewport());
    }
    // Returning true stops Qt from also handling the tooltip event itself.
    return true;
  }
  if (event->type() == QEvent::MouseMove && QToolTip::isVisible()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    // The chart's tooltip is put back only when the visible tip was a row tip. Otherwise the
    // chart's tip is already up and is not re-shown on every move.
    if (!ShowAt(at, mouse->globalPosition().toPoint()) && showing_) {
      QToolTip::showText(mouse->globalPosition().toPoint(), chart_.toolTip(), chart_.viewport());
      showing_ = false;
    }
  }
  // Moves are never consumed, so the viewport and its other filters still receive them.
  return false;
}

}  // namespace quorvane::ui
