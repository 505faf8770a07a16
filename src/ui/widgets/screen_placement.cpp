#include "ui/widgets/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quorvane::ui {

void CentreOnScreen(QWidget& window) {
  QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // Once shown, the frame counts too; before, the frame is not known yet.
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

void CentreOver(QWidget& window, const QWidget& owner) {
  if (!owner.isVisible() || owner.screen() == nullptr) {
    CentreOnScreen(window);
    return;
  }
  QRect frame = window.frameGeometry();
  frame.moveCenter(owner.frameGeometry().center());
  // A window larger than its owner, or an owner near the edge, must not push it off the screen.
  const QRect screen = owner.screen()->availableGeometry();
  frame.moveLeft(std::clamp(frame.left(), screen.left(),
                            std::max(screen.left(), screen.right() - frame.width() + 1)));
  frame.moveTop(std::clamp(frame.top(), screen.top(),
                           std::max(screen.top(), screen.bottom() - frame.height() + 1)));
  window.move(frame.topLeft());
}

}  // namespace quorvane::ui
