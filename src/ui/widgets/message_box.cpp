/*
 * Shows a request as a blocking QMessageBox with one OK button; an empty title becomes
 * kProgramCaption, and any icon other than Information shows none.
 */
#include "ui/widgets/message_box.h"

#include <QMessageBox>

#include "ui/widgets/application_identity.h"

namespace quorvane::ui {

void ShowModalMessage(QWidget* parent, const MessageBoxRequest& request) {
  const QString title = request.title.isEmpty() ? QString(kProgramCaption) : request.title;
  const QMessageBox::Icon icon =
      request.icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon;
  QMessageBox box(icon, title, request.text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace quorvane::ui
