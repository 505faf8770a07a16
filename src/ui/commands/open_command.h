#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QWidget;

namespace quorvane::ui {

class BatchModel;
class RecentCaptures;
struct WindowSeams;

// "Open KISS File", the recent captures and captures named on the command line or dropped: a
// new batch, loaded capture by capture in the order of the full paths.
class OpenCommand : public QObject {
  Q_OBJECT

 public:
  OpenCommand(BatchModel& batch, const WindowSeams& seams, QWidget& window, QMenu& recentMenu,
              QObject* parent);

  void MenuFileOpen_Click();
  // Loads captures as one batch, as if chosen in the dialog.
  void OpenCaptureFiles(const QStringList& paths);

 private:
  void RunChosenBatch(const QStringList& chosen);
  void LoadBatch();

  BatchModel& batch_;
  const WindowSeams& seams_;
  QWidget& window_;
  RecentCaptures* recent_ = nullptr;
};

}  // namespace quorvane::ui
