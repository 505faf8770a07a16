#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace quorvane::ui {

// Every message box of the window goes through one function, so that tests can answer
// (and read) them without a person. The text is shown with an OK button and no icon.
using MessageBoxFunction = std::function<void(QWidget* parent, const QString& text)>;

// The interactive one: a modal QMessageBox under the program's own title.
void ShowModalMessage(QWidget* parent, const QString& text);

}  // namespace quorvane::ui
