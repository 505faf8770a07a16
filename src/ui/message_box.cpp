/*
 * Shows one request as a blocking box with a single OK button.
 */
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace quorvane::ui {

void ShowModalMessage(QWidget* parent, const MessageBoxRequest& request) {
  // An empty title falls back to the application's display name.
  const QString title =
      request.title.isEmpty() ? QApplication::applicationDisplayName() : request.title;
  const QMessageBox::Icon icon =
      request.icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon;
  QMessageBox box(icon, title, request.text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace quorvane::ui
