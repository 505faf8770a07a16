/*
 * Builds the user's folders from QStandardPaths, with writability tested through QFileInfo.
 */
#include "ui/commands/user_folders.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace quorvane::ui {

UserFolders StandardUserFolders() {
  const QString configRoot =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // An empty configuration root stays empty rather than becoming "/quorvane-decoder".
  return {configRoot.isEmpty() ? QString() : configRoot + "/quorvane-decoder",
          QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
          [](const QString& directory) { return QFileInfo(directory).isWritable(); }};
}

}  // namespace quorvane::ui
