/*
 * Moves each value box's cursor to its start, with no selection, whenever the box loses focus.
 */
#include "ui/value_box_start.h"

#include <QEvent>
#include <QLineEdit>

namespace quorvane::ui {

ValueBoxStart::ValueBoxStart(const ChannelGrid& grid, QObject* parent) : QObject(parent) {
  for (QLineEdit* box : grid.Text1) box->installEventFilter(this);
}

bool ValueBoxStart::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
      box->deselect();
      box->setCursorPosition(0);
    }
  }
  // Always false, so the box still handles its own focus-out.
  return false;
}

}  // namespace quorvane::ui
