#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "formats/config_places.h"
#include "ui/chart/chart_export.h"
#include "ui/commands/capture_load_progress.h"
#include "ui/commands/user_folders.h"
#include "ui/live/receive_dialog.h"
#include "ui/live/tnc_receiver.h"
#include "ui/widgets/message_box.h"

namespace quorvane::ui {

class CaptureFileDialog;

// What the window takes from its surroundings; tests hand in their own.
struct WindowSeams {
  QString programDirectory;        // where conf.ini is looked for
  MessageBoxFunction showMessage;  // every message box goes through here
  std::shared_ptr<CaptureFileDialog> fileDialog;
  char decimalMark = 0;  // 0: the user's locale decides
  // Where the recent captures and the user's reception choices are kept; empty: settings.ini in
  // the user's quorvane-decoder configuration folder.
  QString settingsFile;
  // Where a chart, or an export that its usual place refused, is saved; empty: the platform's
  // dialog.
  SavePathFunction chooseSavePath;
  UserFolders userFolders;
  // How long a batch loads before its progress dialog appears.
  std::chrono::milliseconds loadProgressDelay = kLoadProgressDelay;
  // The dialog of "Receive from TNC..."; none: the window's own.
  std::shared_ptr<ReceiveSettingsChooser> receiveDialog = nullptr;
  std::chrono::milliseconds tncRetryInterval = kTncRetryInterval;
  // The time passes are predicted from; none: the system clock.
  std::function<std::chrono::system_clock::time_point()> clock;
};

// Seams of the running program: the executable's directory, real message boxes, the
// platform's file dialog, the user's standard folders.
WindowSeams ProgramSeams();

// Where the window looks for conf.ini and limits.conf: beside the program unless it is installed
// in a system folder, then in the user's configuration folder.
ConfigPlaces WindowConfigPlaces(const WindowSeams& seams);

// The clock the seams name, or the system's.
std::function<std::chrono::system_clock::time_point()> ClockOf(const WindowSeams& seams);

// The decimal mark the seams ask for, or the user's locale's.
char DecimalMarkOf(const WindowSeams& seams);
// The save dialog the seams name, or the platform's.
SavePathFunction SaveDialogOf(const WindowSeams& seams);

}  // namespace quorvane::ui
