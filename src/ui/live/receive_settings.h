#pragma once

#include <QString>

#include "formats/config_file.h"

class QSettings;

namespace quorvane::ui {

// Where "Receive from TNC..." connects and where it keeps the recording.
struct ReceiveSettings {
  QString host;
  quint16 port = 0;
  QString folder;
};

// What the dialog offers first: the choice remembered from the last reception, else what
// conf.ini says, else 127.0.0.1, port 8001 (Dire Wolf's KISS port) and the documents folder.
ReceiveSettings InitialReceiveSettings(const ConfigSettings& config, const QSettings& remembered);

void RememberReceiveSettings(QSettings& remembered, const ReceiveSettings& settings);

}  // namespace quorvane::ui
