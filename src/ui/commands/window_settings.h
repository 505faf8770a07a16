#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace quorvane::ui {

// The one file where the window keeps what it remembers (recent captures, the reception
// dialog's last answers): `settingsFile` when given, else settings.ini in the user's
// quorvane-decoder configuration folder, beside conf.ini.
std::unique_ptr<QSettings> OpenWindowSettings(const QString& settingsFile);

}  // namespace quorvane::ui
