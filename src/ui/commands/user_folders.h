#pragma once

#include <QString>
#include <functional>

namespace quorvane::ui {

// The user's own folders, which an installed program uses where its own folder cannot serve:
// conf.ini when there is none beside the program, screenshots when the program's folder is not
// writable. Left empty, the program's folder is the only place.
struct UserFolders {
  QString config;                                            // holds conf.ini
  QString pictures;                                          // screenshots go here, followed by "/"
  std::function<bool(const QString& directory)> isWritable;  // empty: every folder is
};

// $XDG_CONFIG_HOME/quorvane-decoder and the pictures folder as QStandardPaths names them, and
// the writability that the file system reports for the user running the program.
UserFolders StandardUserFolders();

}  // namespace quorvane::ui
