#pragma once

#include <QObject>
#include <QPointer>

namespace quorvane::ui {

class AboutWindow;

// "Info": the about window, made on first use and brought to the front after that.
class AboutCommand : public QObject {
  Q_OBJECT

 public:
  explicit AboutCommand(QObject* parent);
  // The about window is a top-level window of its own; it goes with the main window.
  ~AboutCommand() override;

  void MnuInfo_Click();
  AboutWindow* aboutWindow() const;

 private:
  QPointer<AboutWindow> info_;
};

}  // namespace quorvane::ui
