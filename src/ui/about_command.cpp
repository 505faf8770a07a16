/*
 * Opens the about window on first use, centred over the owner or the screen, and later only shows
 * and raises it.
 */
#include "ui/about_command.h"

#include <QWidget>

#include "ui/about_window.h"
#include "ui/widgets/screen_placement.h"

namespace quorvane::ui {

AboutCommand::AboutCommand(QObject* parent) : QObject(parent) {}

AboutCommand::~AboutCommand() { delete info_.data(); }

AboutWindow* AboutCommand::aboutWindow() const { return info_.data(); }

void AboutCommand::MnuInfo_Click() {
  // QPointer turns null once the window deletes itself on close, so the next click builds a new
  // one.
  const bool opening = info_ == nullptr;
  if (opening) info_ = new AboutWindow;
  info_->show();
  if (opening) {
    if (const auto* owner = qobject_cast<const QWidget*>(parent())) {
      CentreOver(*info_, *owner);
    } else {
      CentreOnScreen(*info_);
    }
  }
  info_->raise();
  info_->activateWindow();
}

}  // namespace quorvane::ui
