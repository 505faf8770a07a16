/*
 * Opens the platform's multi-file open dialog with no caption or start folder and three file
 * filters. It returns the chosen paths, or an empty list on cancel.
 */
#include "ui/commands/capture_file_dialog.h"

#include <QFileDialog>

namespace quorvane::ui {

QStringList QtCaptureFileDialog::ChooseCaptureFiles(QWidget* parent) {
  return QFileDialog::getOpenFileNames(parent, QString(), QString(),
                                       QStringLiteral("KISS Files (*.kss);;All Files (*.*);;"
                                                      "SatNOGS frame exports (*.csv *.txt)"));
}

}  // namespace quorvane::ui
