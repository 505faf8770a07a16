/*
 * Reads the limits file once, at construction, passes valid limits to LimitHistory and shows the
 * Alarms menu entry. A click opens a single Alarms window, created on first use and reused after
 * that.
 */
#include "ui/commands/alarms_command.h"

#include <QAction>
#include <QTimer>
#include <filesystem>

#include "limits/limits_file.h"
#include "ui/batch/limit_history.h"
#include "ui/commands/window_seams.h"
#include "ui/views/alarms_window.h"

namespace quorvane::ui {

AlarmsCommand::AlarmsCommand(LimitHistory& history, const std::string& path,
                             const WindowSeams& seams, QWidget& window, QAction& menuEntry,
                             char decimalMark, QObject* parent)
    : QObject(parent), history_(history), window_(window), decimalMark_(decimalMark) {
  // The entry is hidden first, so each early return below leaves it hidden.
  menuEntry.setVisible(false);
  connect(&menuEntry, &QAction::triggered, this, &AlarmsCommand::MnuAlarms_Click);
  std::error_code error;
  // With the error_code overload, a path that cannot be checked counts as absent and throws
  // nothing.
  if (!std::filesystem::exists(path, error)) return;
  LimitsFileResult file = ReadLimitsFile(path);
  if (!file.ok()) {
    QString text = QStringLiteral("The limits file was not used:");
    for (const std::string& line : file.errors) text += "\n" + QString::fromLocal8Bit(line);
    // Told once the window is up, not while it is being built.
    QTimer::singleShot(0, this, [this, show = seams.showMessage, text] {
      if (show) show(&window_, {text});
    });
    return;
  }
  history_.SetLimits(std::move(file.limits));
  menuEntry.setVisible(true);
}

void AlarmsCommand::MnuAlarms_Click() {
  // Does nothing when no limits were loaded.
  if (!history_.HasLimits()) return;
  // The window is parented to the main window and kept, so later clicks show and raise the same
  // one.
  if (alarmsWindow_ == nullptr) alarmsWindow_ = new AlarmsWindow(history_, decimalMark_, &window_);
  alarmsWindow_->show();
  alarmsWindow_->raise();
  alarmsWindow_->activateWindow();
}

}  // namespace quorvane::ui
