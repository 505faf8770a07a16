#pragma once

#include <QMainWindow>

#include "ui/chart/chart_frame.h"
#include "ui/commands/window_seams.h"
#include "ui/widgets/key_state_filter.h"
#include "ui/widgets/status_row.h"
#include "ui/widgets/tab_area.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;

namespace quorvane::ui {

class AboutCommand;
class AboutWindow;
class AlarmsCommand;
class BatchModel;
class ExportCommands;
class MissionArchive;
class MissionCommands;
class NextPassView;
class OpenCommand;
class ReceiveCommand;
class ScreenshotCommand;

// Form1, the program's only main window. It builds the menus and the controls, and wires them to
// the batch model, the views that observe it and the commands that act on it.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(WindowSeams seams, QWidget* parent = nullptr);
  ~MainWindow() override;

  BatchModel& batch() { return *batch_; }
  SharedState& state();
  const ChannelGrid& channels() const { return tabs_.grid; }
  AboutWindow* aboutWindow() const;
  const ExportCommands& exports() const { return *exports_; }
  ScreenshotCommand& screenshot() { return *screenshot_; }
  MissionCommands& mission() { return *missionCommands_; }
  MissionArchive& missionArchive() { return *missionArchive_; }
  AlarmsCommand& alarms() { return *alarms_; }
  NextPassView& nextPass() { return *nextPass_; }

  // Loads captures named on the command line as one batch, as if chosen in the dialog.
  void OpenCaptureFiles(const QStringList& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildClientArea();
  void AddViewsAndCommands();
  // Keyboard stepping, focus order, dropped files and the chart's zoom, tooltip and menu.
  void AddOperatorAids();
  void MenuFileExit_Click();

  char decimalMark_;
  WindowSeams seams_;
  KeyStateFilter keyState_;
  BatchModel* batch_ = nullptr;

  QWidget* client_ = nullptr;
  TabArea tabs_;
  ChartFrame chartFrame_;
  StatusRow status_;
  QListWidget* List3 = nullptr;
  QLabel* Picture2 = nullptr;

  QMenu* recentMenu_ = nullptr;
  QAction* MenuFileOpen = nullptr;
  QAction* MenuFileExit = nullptr;
  QAction* ReceiveFromTnc = nullptr;
  QAction* StopReceiving = nullptr;
  QAction* AddToMissionArchive = nullptr;
  QAction* ShowMissionWindow = nullptr;
  QAction* WriteCSVFile = nullptr;
  QAction* WriteTLMFile = nullptr;
  QAction* MnuAlarms = nullptr;
  QAction* MnuInfo = nullptr;

  OpenCommand* open_ = nullptr;
  ReceiveCommand* receive_ = nullptr;
  ExportCommands* exports_ = nullptr;
  ScreenshotCommand* screenshot_ = nullptr;
  AboutCommand* about_ = nullptr;
  MissionArchive* missionArchive_ = nullptr;
  MissionCommands* missionCommands_ = nullptr;
  AlarmsCommand* alarms_ = nullptr;
  NextPassView* nextPass_ = nullptr;
};

}  // namespace quorvane::ui
