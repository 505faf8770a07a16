#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ui/commands/capture_load_progress.h"
#include "ui/widgets/channel_grid.h"
#include "ui/chart/chart_export.h"
#include "ui/chart/chart_frame.h"
#include "ui/batch/frame_dump_appender.h"
#include "ui/key_state_filter.h"
#include "ui/widgets/message_box.h"
#include "ui/live/receive_dialog.h"
#include "ui/widgets/status_row.h"
#include "telemetry/shared_state.h"
#include "ui/commands/user_folders.h"
#include "ui/live/tnc_receiver.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;

namespace quorvane::ui {

class AboutWindow;
class BatchModel;
class LiveReception;
class CaptureFileDialog;
class RecentCaptures;
class TabContainer;

// What the window takes from its surroundings; tests hand in their own.
struct WindowSeams {
  QString programDirectory;        // where conf.ini is looked for
  MessageBoxFunction showMessage;  // every message box goes through here
  std::shared_ptr<CaptureFileDialog> fileDialog;
  char decimalMark = 0;             // 0: the user's locale decides
  // Where the recent captures and the user's reception choices are kept; empty: the user's
  // settings.
  QString settingsFile;
  SavePathFunction chooseSavePath;  // where a chart is saved; empty: the platform's dialog
  UserFolders userFolders;
  // How long a batch loads before its progress dialog appears.
  std::chrono::milliseconds loadProgressDelay = kLoadProgressDelay;
  // The dialog of "Receive from TNC..."; none: the window's own.
  std::shared_ptr<ReceiveSettingsChooser> receiveDialog = nullptr;
  std::chrono::milliseconds tncRetryInterval = kTncRetryInterval;
};

// Seams of the running program: the executable's directory, real message boxes, the
// platform's file dialog, the user's standard folders.
WindowSeams ProgramSeams();

// Form1, the program's only main window. It owns the shared state of loading and display;
// each area of controls is built by its own part and the handlers live with their area.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(WindowSeams seams, QWidget* parent = nullptr);
  ~MainWindow() override;

  SharedState& state() { return state_; }
  const SharedState& state() const { return state_; }
  const ChannelGrid& channels() const { return grid_; }
  KeyStateFilter& keyState() { return keyState_; }
  AboutWindow* aboutWindow() const;
  RecentCaptures& recentCaptures() { return *recent_; }

  // Record navigation and value display.
  void Option1_Click(int index);
  void HScroll1_Change();
  void HScroll1_Scroll();
  void ShowRecord(int position);
  // Bars or lines for the selected channel alone.
  void Check1_Click();

  // The commands of the menus.
  void MenuFileOpen_Click();
  void MenuFileExit_Click();
  void MnuInfo_Click();
  void WriteCSVFile_Click();
  void WriteTLMFile_Click();
  void ReceiveFromTnc_Click();
  void StopReceiving_Click();
  bool Receiving() const;
  // Saves a picture of the client area and hands it to the converter.
  void Command1_Click();

  // Loads captures named on the command line as one batch, as if chosen in the dialog.
  void OpenCaptureFiles(const QStringList& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildClientArea();
  void BuildMenus();
  // Keyboard stepping, focus order, dropped files and the chart's zoom, tooltip and menu.
  void AddOperatorAids();
  void Form_Load();
  void Form_Resize();

  // The open command's parts.
  void ResetForNewBatch();
  void RunChosenBatch(const QStringList& chosen);
  void LoadBatchFromList();
  void HandOverAfterLoad();
  void ClearValueBoxes();

  // Live reception's parts.
  void ShowAppendedRecords();
  void ReceptionEnded(const QString& message);
  void UpdateReceiveActions();
  std::vector<std::string> BatchCaptures() const;
  bool RefuseToReplaceCapture(const std::string& outputPath);

  // The exports' and the screenshot's parts.
  bool WriteOutputFile(const std::string& path, std::string_view bytes);
  void ShowStatus(const std::string& text);

  // Navigation's parts.
  void WriteRecordCounter(FrameKind kind, int position);
  void ChooseChart(int index);
  void WriteTableLabels(FrameKind kind, int position);

  char decimalMark_;
  SharedState state_;
  WindowSeams seams_;
  KeyStateFilter keyState_;

  QWidget* client_ = nullptr;
  TabContainer* SSTab1 = nullptr;
  ChannelGrid grid_;
  std::array<QLabel*, 6> tabLabels_{};  // Label4 .. Label9
  QLabel* Label6 = nullptr;
  QLabel* Label9 = nullptr;
  QPlainTextEdit* Text5 = nullptr;
  BatchModel* batch_ = nullptr;
  LiveReception* live_ = nullptr;
  ChartFrame chartFrame_;
  StatusRow status_;
  QListWidget* List3 = nullptr;
  QLabel* Picture2 = nullptr;
  QLabel* Label1 = nullptr;

  QAction* MenuFileOpen = nullptr;
  QAction* MenuFileExit = nullptr;
  QAction* ReceiveFromTnc = nullptr;
  QAction* StopReceiving = nullptr;
  QAction* WriteCSVFile = nullptr;
  QAction* WriteTLMFile = nullptr;
  QAction* MnuInfo = nullptr;
  RecentCaptures* recent_ = nullptr;

  QPointer<AboutWindow> info_;
};

}  // namespace quorvane::ui
