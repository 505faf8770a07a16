#include <QDir>
#include <QFile>
#include <QLabel>

#include "commands/config_file.h"
#include "commands/export_paths.h"
#include "ui/main_window.h"

namespace quorvane::ui {

void MainWindow::Form_Load() {
  InitChannelTexts(grid_);

  const QString directoryPrefix = seams_.programDirectory + QDir::separator();
  const UserFolders& user = seams_.userFolders;
  const bool programFolderWritable = !user.isWritable || user.isWritable(seams_.programDirectory);
  state_.ImagePath =
      DefaultImagePath(QFile::encodeName(directoryPrefix).toStdString(), programFolderWritable,
                       QFile::encodeName(user.pictures).toStdString());

  // conf.ini is optional and read once; whatever it lacks or cannot say leaves the default.
  const ConfigSettings settings =
      ReadConfigFile(ChooseConfigFile(QFile::encodeName(directoryPrefix + "conf.ini").toStdString(),
                                      QFile::encodeName(user.config).toStdString()));
  if (settings.imagePath) state_.ImagePath = *settings.imagePath;
  if (settings.showScreenshotButton) status_.Command1->setVisible(*settings.showScreenshotButton);

  // The screenshot canvas stays hidden; a QPixmap label keeps what is put into it and
  // measures in pixels, which is all the screenshot needs of it.
  Picture2->setVisible(false);
}

}  // namespace quorvane::ui
