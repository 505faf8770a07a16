/*
 * Fills in the seams of the running program and gives the fallbacks for unset ones: each accessor
 * returns the seam when it is set, else the platform's save dialog, the system clock or the
 * locale's decimal mark.
 */
#include "ui/commands/window_seams.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include "ui/commands/capture_file_dialog.h"

namespace quorvane::ui {

WindowSeams ProgramSeams() {
  WindowSeams seams;
  seams.programDirectory = QCoreApplication::applicationDirPath();
  seams.showMessage = ShowModalMessage;
  seams.fileDialog = std::make_shared<QtCaptureFileDialog>();
  seams.chooseSavePath = ChooseSavePathInDialog;
  seams.userFolders = StandardUserFolders();
  seams.receiveDialog = std::make_shared<QtReceiveSettingsChooser>();
  return seams;
}

ConfigPlaces WindowConfigPlaces(const WindowSeams& seams) {
  // Both folders are converted to local 8-bit file names for ConfigPlacesFor.
  return ConfigPlacesFor(QFile::encodeName(seams.programDirectory).toStdString(),
                         QFile::encodeName(seams.userFolders.config).toStdString());
}

SavePathFunction SaveDialogOf(const WindowSeams& seams) {
  return seams.chooseSavePath ? seams.chooseSavePath : ChooseSavePathInDialog;
}

std::function<std::chrono::system_clock::time_point()> ClockOf(const WindowSeams& seams) {
  if (seams.clock) return seams.clock;
  return [] { return std::chrono::system_clock::now(); };
}

char DecimalMarkOf(const WindowSeams& seams) {
  if (seams.decimalMark != 0) return seams.decimalMark;
  // A default QLocale is the user's locale unless the program chose another.
  const QString mark = QLocale().decimalPoint();
  // Only a single ASCII character fits in a char: a locale's "," is kept, while a longer or
  // non-ASCII mark falls back to ".".
  return mark.size() == 1 && mark.front().unicode() < 128 ? mark.front().toLatin1() : '.';
}

}  // namespace quorvane::ui
