#include "ui/widgets/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quorvane::ui {

void CentreOnScreen(QWidget& window) {
  QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // Once shown, the frame counts too; before, the frame is not known yet.
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace quorvane::ui
