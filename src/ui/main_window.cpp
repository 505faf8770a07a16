#include "ui/main_window.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>

#include "formats/config_file.h"
#include "formats/config_places.h"
#include "limits/limits_location.h"
#include "ui/about_command.h"
#include "ui/batch/batch_model.h"
#include "ui/batch/limit_history.h"
#include "ui/chart/chart_hover.h"
#include "ui/chart/chart_zoom.h"
#include "ui/commands/alarms_command.h"
#include "ui/commands/export_commands.h"
#include "ui/commands/mission_commands.h"
#include "ui/commands/open_command.h"
#include "ui/commands/receive_command.h"
#include "ui/commands/screenshot_command.h"
#include "ui/file_drop.h"
#include "ui/focus_order.h"
#include "ui/keyboard_navigation.h"
#include "ui/mission/mission_archive.h"
#include "ui/value_box_hints.h"
#include "ui/value_box_start.h"
#include "ui/views/alarm_count_note.h"
#include "ui/views/capture_list_view.h"
#include "ui/views/chart_view.h"
#include "ui/views/dump_view.h"
#include "ui/views/limit_box_colours.h"
#include "ui/views/limit_chart_view.h"
#include "ui/views/next_pass_view.h"
#include "ui/views/record_view.h"
#include "ui/views/status_line.h"
#include "ui/widgets/application_identity.h"
#include "ui/widgets/fixed_frame.h"
#include "ui/widgets/layout_tables.h"
#include "ui/widgets/screen_placement.h"
#include "ui/widgets/tab_area.h"
#include "ui/widgets/window_style.h"

namespace quorvane::ui {
namespace {

QAction* AddAction(QMenu& menu, const char* text, const char* name, QKeySequence keys = {}) {
  QAction* action = menu.addAction(text);
  action->setObjectName(name);
  action->setShortcut(keys);
  return action;
}

}  // namespace

MainWindow::MainWindow(WindowSeams seams, QWidget* parent)
    : QMainWindow(parent), decimalMark_(DecimalMarkOf(seams)), seams_(std::move(seams)) {
  setObjectName("Form1");
  setWindowTitle(kProgramCaption);
  // A fixed border with the close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(WindowFont());
  SetBackground(this, kFormBackground);
  qApp->installEventFilter(&keyState_);

  batch_ = new BatchModel(this);
  BuildMenus();
  BuildClientArea();
  AddViewsAndCommands();
  AddOperatorAids();

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  CentreOnScreen(*this);
  KeepFrameFixed(*this);
}

MainWindow::~MainWindow() {
  // Reception ends while the batch and its views are still there; its last second goes to the
  // mission archive, whose worker finishes what was asked of it before it ends.
  delete receive_;
  delete missionCommands_;
  delete missionArchive_;
  qApp->removeEventFilter(&keyState_);
}

SharedState& MainWindow::state() { return batch_->state(); }
AboutWindow* MainWindow::aboutWindow() const { return about_->aboutWindow(); }
void MainWindow::OpenCaptureFiles(const QStringList& paths) { open_->OpenCaptureFiles(paths); }

void MainWindow::BuildMenus() {
  QMenu* MnuFile = menuBar()->addMenu("File");
  MnuFile->setObjectName("MnuFile");
  MenuFileOpen = AddAction(*MnuFile, "Open KISS File", "MenuFileOpen", Qt::CTRL | Qt::Key_O);
  ReceiveFromTnc = AddAction(*MnuFile, "Receive from TNC...", "ReceiveFromTnc");
  StopReceiving = AddAction(*MnuFile, "Stop receiving", "StopReceiving");
  StopReceiving->setEnabled(false);
  AddToMissionArchive = AddAction(*MnuFile, "Add to mission archive", "AddToMissionArchive");
  recentMenu_ = MnuFile->addMenu("Recent captures");
  recentMenu_->setObjectName("RecentCaptures");
  MenuFileExit = AddAction(*MnuFile, "Exit", "MenuFileExit", Qt::CTRL | Qt::Key_Q);

  QMenu* MnuSettings = menuBar()->addMenu("TLM File");
  MnuSettings->setObjectName("MnuSettings");
  WriteCSVFile = AddAction(*MnuSettings, "Write CSV File", "WriteCSVFile");
  WriteTLMFile = AddAction(*MnuSettings, "Write TLM File", "WriteTLMFile");

  QMenu* MnuMission = menuBar()->addMenu("Mission");
  MnuMission->setObjectName("MnuMission");
  ShowMissionWindow = AddAction(*MnuMission, "Mission window", "ShowMissionWindow");

  // "Alarms" and "Info" are bar entries that run a command themselves.
  MnuAlarms = menuBar()->addAction("Alarms");
  MnuAlarms->setObjectName("MnuAlarms");
  MnuInfo = menuBar()->addAction("Info");
  MnuInfo->setObjectName("MnuInfo");
  connect(MenuFileExit, &QAction::triggered, this, &MainWindow::MenuFileExit_Click);
}

void MainWindow::BuildClientArea() {
  client_ = new QWidget(this);
  client_->setObjectName("ClientArea");
  client_->setFixedSize(ToPixels(kFormClientArea).size());
  SetBackground(client_, kFormBackground);
  setCentralWidget(client_);
  client_->installEventFilter(this);

  tabs_ = BuildTabArea(*client_);
  InitChannelTexts(tabs_.grid);

  status_ = BuildStatusRow(*client_);
  chartFrame_ = BuildChartFrame(*client_);

  List3 = new QListWidget(client_);
  List3->setObjectName("List3");
  List3->setGeometry(ToPixels(place::List3));
  List3->setSortingEnabled(true);

  // The screenshot canvas stays hidden; a QPixmap label keeps what is put into it and
  // measures in pixels, which is all the screenshot needs of it.
  Picture2 = new QLabel(client_);
  Picture2->setObjectName("Picture2");
  Picture2->setGeometry(ToPixels(place::Picture2));

  auto* Label1 = new QLabel("Label1", client_);
  Label1->setObjectName("Label1");
  Label1->setGeometry(ToPixels(place::Label1));
}

void MainWindow::AddViewsAndCommands() {
  // The views hear the batch in this order: the limit states are checked first, the dump goes
  // to its start before the record and the chart are shown, and the status line speaks last.
  auto* limits = new LimitHistory(*batch_, this);
  new DumpView(*batch_, *tabs_.Text5, this);
  new RecordView(*batch_, tabs_.grid, status_, *tabs_.Label6, *tabs_.Label9, decimalMark_, this);
  new ChartView(*batch_, tabs_.grid, chartFrame_, keyState_, this);
  auto* statusLine = new StatusLine(*batch_, *status_.Text4, this);
  new CaptureListView(*batch_, *List3, this);
  // The limit views follow the record and chart views, and colour what they have drawn.
  new LimitBoxColours(*batch_, *limits, tabs_.grid, *status_.HScroll1, this);
  new LimitChartView(*batch_, *limits, chartFrame_, this);
  new AlarmCountNote(*limits, *statusLine, this);
  // conf.ini as the window starts: the limits file and the screenshot settings come from it.
  const std::string configFile = ChooseConfigFile(WindowConfigPlaces(seams_), "conf.ini");
  const ConfigSettings config = ReadConfigFile(configFile);
  alarms_ = new AlarmsCommand(*limits, LimitsFileBeside(configFile, config.limitsPath), seams_,
                              *this, *MnuAlarms, decimalMark_, this);

  open_ = new OpenCommand(*batch_, seams_, *this, *recentMenu_, this);
  // conf.ini is read again whenever frames are added, as the reception dialog reads it.
  missionArchive_ = new MissionArchive(WindowConfigPlaces(seams_), this);
  receive_ =
      new ReceiveCommand(*batch_, *statusLine, seams_, *this,
                         {ReceiveFromTnc, StopReceiving, MenuFileOpen}, this, missionArchive_);
  missionCommands_ = new MissionCommands(
      *batch_, *statusLine, seams_, *this, *missionArchive_,
      [this] { return receive_ != nullptr && receive_->Receiving(); }, *AddToMissionArchive, this);
  exports_ = new ExportCommands(*batch_, *statusLine, seams_, *this, decimalMark_, this);
  const ScreenshotSettings shots = ReadScreenshotSettings(seams_, config);
  screenshot_ = new ScreenshotCommand(*batch_, *statusLine, seams_, *client_, *Picture2,
                                      *chartFrame_.Check1, *status_.Command1, shots, this);
  if (shots.showButton) status_.Command1->setVisible(*shots.showButton);
  Picture2->setVisible(false);
  about_ = new AboutCommand(this);
  nextPass_ =
      new NextPassView(*this, *statusLine, WindowConfigPlaces(seams_), ClockOf(seams_), this);
  if (nextPass_->Label() != nullptr) {
    missionCommands_->SetUpcomingPasses(
        [view = nextPass_](int count) { return view->Predict(count); });
  }

  connect(MenuFileOpen, &QAction::triggered, open_, &OpenCommand::MenuFileOpen_Click);
  connect(ReceiveFromTnc, &QAction::triggered, receive_, &ReceiveCommand::ReceiveFromTnc_Click);
  connect(StopReceiving, &QAction::triggered, receive_, &ReceiveCommand::StopReceiving_Click);
  connect(AddToMissionArchive, &QAction::triggered, missionCommands_,
          &MissionCommands::AddToMissionArchive_Click);
  connect(ShowMissionWindow, &QAction::triggered, missionCommands_,
          &MissionCommands::MissionWindow_Click);
  connect(WriteCSVFile, &QAction::triggered, exports_, &ExportCommands::WriteCSVFile_Click);
  connect(WriteTLMFile, &QAction::triggered, exports_, &ExportCommands::WriteTLMFile_Click);
  connect(MnuInfo, &QAction::triggered, about_, &AboutCommand::MnuInfo_Click);
  connect(status_.Command1, &QPushButton::clicked, screenshot_, &ScreenshotCommand::Command1_Click);
}

void MainWindow::AddOperatorAids() {
  ChannelChart& chart = *chartFrame_.MSChart1;
  new KeyboardNavigation(*this, *status_.HScroll1, chart);
  ArrangeFocusOrder(tabs_.grid, {tabs_.SSTab1},
                    {tabs_.Text5, &chart, chartFrame_.Check1, status_.Command1, status_.Text4,
                     status_.Text2, status_.HScroll1},
                    {List3});
  new ValueBoxHints(tabs_.grid, this);
  new ValueBoxStart(tabs_.grid, this);
  new FileDrop(*this, [this](const QStringList& paths) { OpenCaptureFiles(paths); });

  chart.SetDecimalMark(decimalMark_);
  new ChartZoom(chart);
  new ChartHover(chart, decimalMark_);
  // Save dialogs start beside the capture, where the window's other files go.
  new ChartExport(chart, SaveDialogOf(seams_), seams_.showMessage, [this] {
    const std::string& capture = batch_->InputPath();
    if (capture.empty()) return QString();
    return QFileInfo(QFile::decodeName(capture.c_str())).absolutePath();
  });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The hidden screenshot canvas always covers the whole client area.
  if (watched == client_ && event->type() == QEvent::Resize) {
    Picture2->setGeometry(0, 0, client_->width(), client_->height());
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::MenuFileExit_Click() {
  // Ends the program at once, whatever other window is open.
  QCoreApplication::exit(0);
}

}  // namespace quorvane::ui
