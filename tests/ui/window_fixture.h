#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/batch/batch_model.h"
#include "ui/commands/capture_file_dialog.h"
#include "ui/commands/export_commands.h"
#include "ui/commands/screenshot_command.h"
#include "ui/live/receive_dialog.h"
#include "ui/main_window.h"

namespace quorvane::testing {

// Answers the file dialog from a script; an exhausted script answers with a cancel.
class ScriptedFileDialog : public ui::CaptureFileDialog {
 public:
  QStringList ChooseCaptureFiles(QWidget*) override {
    ++timesShown;
    if (answers.empty()) return {};
    QStringList answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<QStringList> answers;
  int timesShown = 0;
};

// Answers the reception dialog with fixed settings and keeps what it was offered.
class ScriptedReceiveDialog : public ui::ReceiveSettingsChooser {
 public:
  std::optional<ui::ReceiveSettings> ChooseReceiveSettings(
      QWidget*, const ui::ReceiveSettings& initial) override {
    offered = initial;
    return answer;
  }
  std::optional<ui::ReceiveSettings> answer;
  std::optional<ui::ReceiveSettings> offered;
};

// Runs the event loop until `done` holds, for ten seconds at most.
inline bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

// A main window with its program directory in a fresh temporary directory, a scripted file
// dialog and a message box that only records its text. The window is shown offscreen.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateWindow(); }

  void CreateWindow() {
    window.reset();
    dialog = std::make_shared<ScriptedFileDialog>();
    ui::WindowSeams seams;
    seams.programDirectory = runFrom.isEmpty() ? programDirectory.path() : runFrom;
    seams.showMessage = [this](QWidget*, const ui::MessageBoxRequest& request) {
      messages.append(request.text);
      requests.push_back(request);
    };
    seams.fileDialog = dialog;
    seams.decimalMark = decimalMark;
    // Recent captures go to a scratch file, never into the user's settings.
    seams.settingsFile = programDirectory.filePath("settings.ini");
    seams.chooseSavePath = [this](QWidget*, const QString&, const QString& startFolder,
                                  const QString&) {
      saveDialogFolders.append(startFolder);
      return savePath;
    };
    seams.userFolders = userFolders;
    seams.loadProgressDelay = loadProgressDelay;
    seams.receiveDialog = receiveDialog;
    seams.tncRetryInterval = tncRetryInterval;
    seams.clock = clock;
    window = std::make_unique<ui::MainWindow>(std::move(seams));
    window->show();
  }

  template <typename T>
  T* Find(const QString& name) const {
    return window->findChild<T*>(name);
  }
  QString Text(const QString& name) const {
    if (auto* box = Find<QLineEdit>(name)) return box->text();
    if (auto* label = Find<QLabel>(name)) return label->text();
    ADD_FAILURE() << "no text control " << name.toStdString();
    return {};
  }
  QString ValueText(int channel) const { return window->channels().Text1[channel]->text(); }

  // Runs a menu command as the user does.
  void Trigger(const QString& actionName) {
    auto* action = Find<QAction>(actionName);
    if (action == nullptr) {
      ADD_FAILURE() << "no menu entry " << actionName.toStdString();
      return;
    }
    action->trigger();
  }

  // Opens the given captures through the menu command with the dialog answering them.
  void OpenThroughDialog(const QStringList& paths) {
    dialog->answers.push_back(paths);
    Trigger("MenuFileOpen");
  }

  QTemporaryDir programDirectory;
  QTemporaryDir captures;
  std::shared_ptr<ScriptedFileDialog> dialog;
  QStringList messages;
  std::vector<ui::MessageBoxRequest> requests;
  char decimalMark = '.';
  ui::UserFolders userFolders;    // empty: the program's folder only
  QString runFrom;                // the program's folder when not programDirectory
  QString savePath;               // the save dialog's answer; empty is a cancel
  QStringList saveDialogFolders;  // the folder each save dialog started in
  std::chrono::milliseconds loadProgressDelay = ui::kLoadProgressDelay;
  // The reception dialog; none: the window's own.
  std::shared_ptr<ui::ReceiveSettingsChooser> receiveDialog;
  std::chrono::milliseconds tncRetryInterval = ui::kTncRetryInterval;
  // The time passes are predicted from; none: the system clock.
  std::function<std::chrono::system_clock::time_point()> clock;
  std::unique_ptr<ui::MainWindow> window;
};

}  // namespace quorvane::testing
