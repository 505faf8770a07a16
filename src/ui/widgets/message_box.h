#pragma once

#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace quorvane::ui {

enum class MessageIcon { None, Information };

// One message for the user, shown modally with a single OK button.
struct MessageBoxRequest {
  MessageBoxRequest(QString text, QString title = {}, MessageIcon icon = MessageIcon::None)
      : text(std::move(text)), title(std::move(title)), icon(icon) {}

  QString text;
  QString title;  // empty: the program's own title
  MessageIcon icon = MessageIcon::None;
};

// Every message box of the window goes through one function, so that tests can answer
// (and read) them without a person.
using MessageBoxFunction = std::function<void(QWidget* parent, const MessageBoxRequest& request)>;

// The interactive one: a modal QMessageBox.
void ShowModalMessage(QWidget* parent, const MessageBoxRequest& request);

}  // namespace quorvane::ui
