/*
 * Opens the window's settings store in INI format, either at a given file or at the per-user
 * location built from organisation and application name.
 */
#include "ui/commands/window_settings.h"

namespace quorvane::ui {

std::unique_ptr<QSettings> OpenWindowSettings(const QString& settingsFile) {
  // A given name is used as the INI file itself.
  if (!settingsFile.isEmpty())
    return std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
  // Organisation and application name make the path:
  // $XDG_CONFIG_HOME/quorvane-decoder/settings.ini.
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("quorvane-decoder"),
                                     QStringLiteral("settings"));
}

}  // namespace quorvane::ui
