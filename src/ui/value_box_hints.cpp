/*
 * Gives each value box of the grid a tooltip. The constructor tags every box with its channel
 * index and filters its events. A tooltip event turns that tag back into text built from the
 * grid's caption, box text and unit label. The grid is held by reference and must outlive this
 * object.
 */
#include "ui/value_box_hints.h"

#include <QHelpEvent>
#include <QToolTip>

namespace quorvane::ui {
namespace {
const char* const kChannelProperty = "channel";
}  // namespace

ValueBoxHints::ValueBoxHints(const ChannelGrid& grid, QObject* parent)
    : QObject(parent), grid_(grid) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    grid_.Text1[channel]->setProperty(kChannelProperty, channel);
    grid_.Text1[channel]->installEventFilter(this);
  }
}

QString ValueBoxHints::TextOf(int channel) const {
  QString value = grid_.Text1[channel]->text();
  // A unit label of one blank stands for no unit.
  const QString unit = grid_.Label2[channel]->text().trimmed();
  if (!unit.isEmpty()) value += QLatin1Char(' ') + unit;
  return grid_.Option1[channel]->text() + QLatin1Char('\n') + value;
}

bool ValueBoxHints::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip) return false;
  auto* box = qobject_cast<QWidget*>(watched);
  const QVariant channel = watched->property(kChannelProperty);
  if (box == nullptr || !channel.isValid()) return false;
  // Returning true keeps the box from showing a tooltip of its own.
  QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), TextOf(channel.toInt()), box);
  return true;
}

}  // namespace quorvane::ui
