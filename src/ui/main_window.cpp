#include "ui/main_window.h"

#include <QApplication>
#include <QLayout>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "ui/about_window.h"
#include "ui/widgets/application_identity.h"
#include "ui/batch/batch_model.h"
#include "ui/commands/capture_file_dialog.h"
#include "ui/chart/chart_hover.h"
#include "ui/chart/chart_zoom.h"
#include "ui/file_drop.h"
#include "ui/focus_order.h"
#include "ui/keyboard_navigation.h"
#include "ui/widgets/layout_tables.h"
#include "ui/commands/recent_captures.h"
#include "ui/widgets/screen_placement.h"
#include "ui/live/live_reception.h"
#include "ui/widgets/tab_container.h"
#include "ui/value_box_hints.h"
#include "ui/widgets/window_style.h"

namespace quorvane::ui {
namespace {

constexpr int kTelemetry0Page = 0;
constexpr int kTelemetry1Page = 1;
constexpr int kDebugPage = 2;

QLabel* MakeTabLabel(TabContainer& tabs, int page, int number, const TwipsBox& box) {
  auto* label = new QLabel;
  label->setObjectName(QStringLiteral("Label%1").arg(number));
  // These labels take the desktop's button face colour, not the window's grey.
  SetBackground(label, QApplication::palette().color(QPalette::Button));
  tabs.Place(label, page, ToPixels(box));
  return label;
}

char LocaleDecimalMark() {
  // A default QLocale is the user's locale unless the program chose another.
  const QString mark = QLocale().decimalPoint();
  return mark.size() == 1 && mark.front().unicode() < 128 ? mark.front().toLatin1() : '.';
}

}  // namespace

WindowSeams ProgramSeams() {
  WindowSeams seams;
  seams.programDirectory = QCoreApplication::applicationDirPath();
  seams.showMessage = ShowModalMessage;
  seams.fileDialog = std::make_shared<QtCaptureFileDialog>();
  seams.chooseSavePath = ChooseSavePathInDialog;
  seams.userFolders = StandardUserFolders();
  seams.receiveDialog = std::make_shared<QtReceiveSettingsChooser>();
  return seams;
}

MainWindow::MainWindow(WindowSeams seams, QWidget* parent)
    : QMainWindow(parent),
      decimalMark_(seams.decimalMark != 0 ? seams.decimalMark : LocaleDecimalMark()),
      seams_(std::move(seams)) {
  setObjectName("Form1");
  setWindowTitle(kProgramCaption);
  // A fixed border with the close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(WindowFont());
  SetBackground(this, kFormBackground);
  qApp->installEventFilter(&keyState_);

  BuildMenus();
  BuildClientArea();
  AddOperatorAids();
  Form_Load();

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  CentreOnScreen(*this);
}

MainWindow::~MainWindow() {
  // Reception ends while the batch and its dump box are still there.
  delete live_;
  qApp->removeEventFilter(&keyState_);
  delete info_.data();
}

void MainWindow::BuildMenus() {
  QMenu* MnuFile = menuBar()->addMenu("File");
  MnuFile->setObjectName("MnuFile");
  MenuFileOpen = MnuFile->addAction("Open KISS File");
  MenuFileOpen->setObjectName("MenuFileOpen");
  MenuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  ReceiveFromTnc = MnuFile->addAction("Receive from TNC...");
  ReceiveFromTnc->setObjectName("ReceiveFromTnc");
  StopReceiving = MnuFile->addAction("Stop receiving");
  StopReceiving->setObjectName("StopReceiving");
  StopReceiving->setEnabled(false);
  QMenu* recentMenu = MnuFile->addMenu("Recent captures");
  recentMenu->setObjectName("RecentCaptures");
  MenuFileExit = MnuFile->addAction("Exit");
  MenuFileExit->setObjectName("MenuFileExit");
  MenuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  recent_ = new RecentCaptures(
      *recentMenu, seams_.settingsFile, *this,
      [this](const QStringList& paths) { OpenCaptureFiles(paths); }, seams_.showMessage);

  QMenu* MnuSettings = menuBar()->addMenu("TLM File");
  MnuSettings->setObjectName("MnuSettings");
  WriteCSVFile = MnuSettings->addAction("Write CSV File");
  WriteCSVFile->setObjectName("WriteCSVFile");
  WriteTLMFile = MnuSettings->addAction("Write TLM File");
  WriteTLMFile->setObjectName("WriteTLMFile");

  // "Info" is a bar entry that runs a command itself.
  MnuInfo = menuBar()->addAction("Info");
  MnuInfo->setObjectName("MnuInfo");

  connect(MenuFileOpen, &QAction::triggered, this, &MainWindow::MenuFileOpen_Click);
  connect(ReceiveFromTnc, &QAction::triggered, this, &MainWindow::ReceiveFromTnc_Click);
  connect(StopReceiving, &QAction::triggered, this, &MainWindow::StopReceiving_Click);
  connect(MenuFileExit, &QAction::triggered, this, &MainWindow::MenuFileExit_Click);
  connect(MnuInfo, &QAction::triggered, this, &MainWindow::MnuInfo_Click);
  connect(WriteCSVFile, &QAction::triggered, this, &MainWindow::WriteCSVFile_Click);
  connect(WriteTLMFile, &QAction::triggered, this, &MainWindow::WriteTLMFile_Click);
}

void MainWindow::BuildClientArea() {
  client_ = new QWidget(this);
  client_->setObjectName("ClientArea");
  client_->setFixedSize(ToPixels(kFormClientArea).size());
  SetBackground(client_, kFormBackground);
  setCentralWidget(client_);
  client_->installEventFilter(this);

  SSTab1 = new TabContainer(client_);
  SSTab1->setObjectName("SSTab1");
  SSTab1->setGeometry(ToPixels(place::SSTab1));
  SSTab1->AddPage("Telemetry 0")->setObjectName("Telemetry0Page");
  SSTab1->AddPage("Telemetry 1")->setObjectName("Telemetry1Page");
  SSTab1->AddPage("debug")->setObjectName("DebugPage");
  for (int page = 0; page < SSTab1->count(); ++page) {
    SetBackground(SSTab1->widget(page), kFormBackground);
  }

  grid_ = BuildChannelGrid(*SSTab1, kTelemetry0Page, kTelemetry1Page, *client_);

  const std::array<TwipsBox, 3> labelBoxes = {place::TabLabelLeft, place::TabLabelMiddle,
                                              place::TabLabelRight};
  for (int k = 0; k < 3; ++k) {
    tabLabels_[k] = MakeTabLabel(*SSTab1, kTelemetry0Page, 4 + k, labelBoxes[k]);
    tabLabels_[3 + k] = MakeTabLabel(*SSTab1, kTelemetry1Page, 7 + k, labelBoxes[k]);
  }
  Label6 = tabLabels_[2];
  Label9 = tabLabels_[5];

  // Taller than its tab: the page cuts off its lower part with the horizontal scroll bar.
  Text5 = new QPlainTextEdit;
  Text5->setObjectName("Text5");
  Text5->setFont(DumpFont());
  Text5->setLineWrapMode(QPlainTextEdit::NoWrap);
  Text5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text5->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SSTab1->Place(Text5, kDebugPage, ToPixels(place::Text5));
  batch_ = new BatchModel(state_, *Text5, this);
  connect(batch_, &BatchModel::batchReset, this, &MainWindow::ClearValueBoxes);
  connect(batch_, &BatchModel::recordsAppended, this, &MainWindow::ShowAppendedRecords);

  status_ = BuildStatusRow(*client_);
  chartFrame_ = BuildChartFrame(*client_);

  List3 = new QListWidget(client_);
  List3->setObjectName("List3");
  List3->setGeometry(ToPixels(place::List3));
  List3->setSortingEnabled(true);

  Picture2 = new QLabel(client_);
  Picture2->setObjectName("Picture2");
  Picture2->setGeometry(ToPixels(place::Picture2));

  Label1 = new QLabel("Label1", client_);
  Label1->setObjectName("Label1");
  Label1->setGeometry(ToPixels(place::Label1));

  for (ChannelSelector* selector : grid_.Option1) {
    connect(selector, &QAbstractButton::toggled, this, [this, selector](bool on) {
      if (on) Option1_Click(selector->channel());
    });
    connect(selector, &ChannelSelector::reselected, this, &MainWindow::Option1_Click);
  }
  // The change handler runs when the thumb is let go, the scroll handler while it is dragged.
  status_.HScroll1->setTracking(false);
  connect(status_.HScroll1, &QScrollBar::valueChanged, this, &MainWindow::HScroll1_Change);
  connect(status_.HScroll1, &QScrollBar::sliderMoved, this, &MainWindow::HScroll1_Scroll);
  connect(chartFrame_.Check1, &QCheckBox::clicked, this, &MainWindow::Check1_Click);
  connect(status_.Command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
}

void MainWindow::AddOperatorAids() {
  ChannelChart& chart = *chartFrame_.MSChart1;
  new KeyboardNavigation(*this, *status_.HScroll1, chart);
  ArrangeFocusOrder(grid_, {SSTab1},
                    {Text5, &chart, chartFrame_.Check1, status_.Command1, status_.Text4,
                     status_.Text2, status_.HScroll1},
                    {List3});
  new ValueBoxHints(grid_, this);
  new FileDrop(*this, [this](const QStringList& paths) { OpenCaptureFiles(paths); });

  chart.SetDecimalMark(decimalMark_);
  new ChartZoom(chart);
  new ChartHover(chart, decimalMark_);
  new ChartExport(chart, seams_.chooseSavePath ? seams_.chooseSavePath : ChooseSavePathInDialog,
                  seams_.showMessage);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) Form_Resize();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Form_Resize() {
  // The hidden screenshot canvas always covers the whole client area.
  Picture2->setGeometry(0, 0, client_->width(), client_->height());
}

void MainWindow::MenuFileExit_Click() {
  // Ends the program at once, whatever other window is open.
  QCoreApplication::exit(0);
}

AboutWindow* MainWindow::aboutWindow() const { return info_.data(); }

void MainWindow::MnuInfo_Click() {
  const bool opening = info_ == nullptr;
  if (opening) info_ = new AboutWindow;
  info_->show();
  if (opening) CentreOnScreen(*info_);
  info_->raise();
  info_->activateWindow();
}

}  // namespace quorvane::ui
