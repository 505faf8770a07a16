/*
 * Keeps two flags per tracked key, whether it is down and whether it was pressed since the last
 * query, and updates them from application-wide events. eventFilter turns non-repeated presses and
 * releases into Press and Release. TakeNewPress reads and clears the press flag. Leaving the
 * application releases both keys.
 */
#include "ui/widgets/key_state_filter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quorvane::ui {

bool KeyStateFilter::TakeNewPress(TrackedKey key) {
  KeyState& state = states_[static_cast<int>(key)];
  // A press released before the query is lost: Shift down, Shift up, then a query finds down false
  // and answers false.
  const bool newPress = state.down && state.pressedSinceQuery;
  state.pressedSinceQuery = false;
  return newPress;
}

void KeyStateFilter::Press(TrackedKey key) {
  KeyState& state = states_[static_cast<int>(key)];
  state.down = true;
  state.pressedSinceQuery = true;
}

// pressedSinceQuery stays set here; TakeNewPress ignores it while down is false, and the next
// Press sets it again.
void KeyStateFilter::Release(TrackedKey key) { states_[static_cast<int>(key)].down = false; }

bool KeyStateFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* keyEvent = static_cast<QKeyEvent*>(event);
      // Auto-repeat of a held key is no new press.
      if (keyEvent->key() == Qt::Key_Shift && !keyEvent->isAutoRepeat()) Press(TrackedKey::Shift);
      break;
    }
    case QEvent::KeyRelease: {
      const auto* keyEvent = static_cast<QKeyEvent*>(event);
      if (keyEvent->key() == Qt::Key_Shift && !keyEvent->isAutoRepeat()) {
        Release(TrackedKey::Shift);
      }
      break;
    }
    case QEvent::MouseButtonPress:
    // The second press of a double click arrives as MouseButtonDblClick, so it counts as a press
    // too.
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        Press(TrackedKey::RightMouseButton);
      }
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        Release(TrackedKey::RightMouseButton);
      }
      break;
    case QEvent::ApplicationDeactivate:
      // Releases that happen in another program never reach us.
      Release(TrackedKey::Shift);
      Release(TrackedKey::RightMouseButton);
      break;
    default:
      break;
  }
  // The base filter returns false, so every event still reaches its receiver.
  return QObject::eventFilter(watched, event);
}

}  // namespace quorvane::ui
