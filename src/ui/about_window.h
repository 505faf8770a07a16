#pragma once

#include <QWidget>

class QLabel;

namespace quorvane::ui {

// The about window "Info": title, version line, disclaimer and a picture. It has no owner,
// so it stays open when the main window is closed, and it is deleted when closed.
class AboutWindow : public QWidget {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* parent = nullptr);

 protected:
  // Escape closes the window, as it closes a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();

  QLabel* Label2 = nullptr;
  QLabel* Label11 = nullptr;
};

// The version line as the about window shows it.
QString VersionLine();
// The warranty and liability disclaimer.
QString DisclaimerText();

}  // namespace quorvane::ui
