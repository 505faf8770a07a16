#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace quorvane::ui {

void ShowModalMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace quorvane::ui
