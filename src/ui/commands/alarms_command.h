#pragma once

#include <QObject>
#include <string>

class QAction;
class QWidget;

namespace quorvane::ui {

class AlarmsWindow;
class LimitHistory;
struct WindowSeams;

// The "Alarms" menu entry: reads the limits file `path` when the window starts (a file that is not
// there means no limits; a wrong one is refused whole with a message naming line and reason),
// and shows the Alarms window. The entry is hidden without limits, so the window looks as it
// always did.
class AlarmsCommand : public QObject {
  Q_OBJECT

 public:
  AlarmsCommand(LimitHistory& history, const std::string& path, const WindowSeams& seams,
                QWidget& window, QAction& menuEntry, char decimalMark, QObject* parent);

  void MnuAlarms_Click();
  AlarmsWindow* alarmsWindow() const { return alarmsWindow_; }

 private:
  LimitHistory& history_;
  QWidget& window_;
  char decimalMark_;
  AlarmsWindow* alarmsWindow_ = nullptr;
};

}  // namespace quorvane::ui
