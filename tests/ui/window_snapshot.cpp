// Saves a picture of the main window, as the user sees it, for the documentation:
//   window_snapshot OUT.png [--group CHANNEL] [--zoom FIRST LAST] [--hover ROW] [CAPTURE.kss ...]
//   window_snapshot OUT.png --live CAPTURE.kss
//   window_snapshot OUT.png --mission ARCHIVE.sqlite [CHANNEL ...]
// With captures it opens them as one batch; with --group it then selects CHANNEL with Shift
// newly pressed, which charts the channel's group. --zoom shows rows FIRST..LAST of the chart
// (counted from 0) and --hover points at a row and adds its tooltip to the picture. With --live
// a TNC on the loopback interface serves the capture and the window receives it, as during a
// pass. With --mission the Mission window shows the archive with the named channels
// (the battery voltage when none is named) in its chart.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "telemetry/channel_names.h"
#include "ui/chart/channel_chart.h"
#include "ui/commands/mission_commands.h"
#include "ui/main_window.h"
#include "ui/mission/channel_picker.h"
#include "ui/mission/mission_chart.h"
#include "ui/mission/mission_window.h"

namespace {

// The tooltip is a window of its own: it is painted onto the picture where it stands.
void AddToolTip(QWidget& window, QPixmap& picture) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->inherits("QTipLabel") || !top->isVisible()) continue;
    QPainter painter(&picture);
    painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)),
                       top->grab());
  }
}

QPoint PointOfRow(const quorvane::ui::ChannelChart& chart, double row) {
  QChart* plot = chart.chart();
  const double x = plot->mapToPosition(QPointF(row, 0), plot->series().front()).x();
  return chart.mapFromScene(plot->mapToScene(QPointF(x, plot->plotArea().center().y())));
}

class LoopbackAnswer : public quorvane::ui::ReceiveSettingsChooser {
 public:
  explicit LoopbackAnswer(quorvane::ui::ReceiveSettings answer) : answer_(std::move(answer)) {}
  std::optional<quorvane::ui::ReceiveSettings> ChooseReceiveSettings(
      QWidget*, const quorvane::ui::ReceiveSettings&) override {
    return answer_;
  }

 private:
  quorvane::ui::ReceiveSettings answer_;
};

// Serves the capture to the window and waits until the window has taken every frame.
int SnapshotLive(const QString& output, const QString& capture) {
  QFile file(capture);
  if (!file.open(QIODevice::ReadOnly)) return 2;
  const QByteArray bytes = file.readAll();
  QTcpServer tnc;
  if (!tnc.listen(QHostAddress::LocalHost, 0)) return 3;
  QObject::connect(&tnc, &QTcpServer::newConnection, [&] {
    QTcpSocket* peer = tnc.nextPendingConnection();
    peer->write(bytes);
  });
  QTemporaryDir recordings;
  // The received frames go into a scratch mission archive, not the user's.
  qputenv("XDG_DATA_HOME", QFile::encodeName(recordings.path()));
  quorvane::ui::WindowSeams seams = quorvane::ui::ProgramSeams();
  seams.receiveDialog = std::make_shared<LoopbackAnswer>(
      quorvane::ui::ReceiveSettings{"127.0.0.1", tnc.serverPort(), recordings.path()});
  seams.settingsFile = recordings.filePath("settings.ini");
  quorvane::ui::MainWindow window(std::move(seams));
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 3;
  window.findChild<QAction*>("ReceiveFromTnc")->trigger();
  // The status line stops changing once the last frame is in.
  auto* status = window.findChild<QLineEdit*>("Text4");
  QString last;
  QElapsedTimer quiet;
  quiet.start();
  QElapsedTimer total;
  total.start();
  while (quiet.elapsed() < 500 && total.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (status->text() != last) {
      last = status->text();
      quiet.restart();
    }
  }
  return window.grab().save(output) ? 0 : 1;
}

// Shows the archive in the Mission window and saves a picture of that window.
int SnapshotMission(const QString& output, const QString& archive, const QStringList& channels) {
  QTemporaryDir home;
  QDir().mkpath(home.filePath("quorvane-decoder"));
  // A link, not a copy: the archive may be gigabytes; nothing writes to it.
  if (!QFile::link(QFileInfo(archive).absoluteFilePath(),
                   home.filePath("quorvane-decoder/archive.sqlite"))) {
    return 2;
  }
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
  quorvane::ui::WindowSeams seams = quorvane::ui::ProgramSeams();
  seams.settingsFile = home.filePath("settings.ini");
  quorvane::ui::MainWindow window(std::move(seams));
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 3;
  window.findChild<QAction*>("ShowMissionWindow")->trigger();
  quorvane::ui::MissionWindow* mission = window.mission().missionWindow();
  mission->resize(1000, 700);
  std::vector<int> chosen;
  for (const QString& name : channels) {
    if (const auto channel = quorvane::FindChannelByName(name.toStdString())) {
      chosen.push_back(*channel);
    }
  }
  if (!chosen.empty()) mission->channelPicker().SetChosen(chosen);
  if (!QTest::qWaitForWindowExposed(mission)) return 3;
  // Drawn once the pass list is read and the answers for the settled plot width are in: both
  // wait on the archive's worker.
  bool listed = false;
  int answers = 0;
  QObject::connect(&window.mission(), &quorvane::ui::MissionCommands::passesListed,
                   [&] { listed = true; });
  QElapsedTimer quiet;
  quiet.start();
  QObject::connect(&mission->chart(), &quorvane::ui::MissionChart::answerShown, [&] {
    ++answers;
    quiet.restart();
  });
  QElapsedTimer total;
  total.start();
  while ((!listed || answers == 0 || quiet.elapsed() < 1000) && total.elapsed() < 120000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return mission->grab().save(output) ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Recent captures of the pictures' batches stay out of the user's settings.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QStringList arguments = QApplication::arguments().mid(1);
  if (arguments.isEmpty()) return 2;
  const QString output = arguments.takeFirst();
  if (arguments.size() == 2 && arguments.front() == "--live") {
    return SnapshotLive(output, arguments.back());
  }
  if (arguments.size() >= 2 && arguments.front() == "--mission") {
    return SnapshotMission(output, arguments[1], arguments.mid(2));
  }
  int groupChannel = -1;
  double zoomFirst = -1;
  double zoomLast = -1;
  int hoverRow = -1;
  while (arguments.size() >= 2 && arguments.front().startsWith("--")) {
    const QString option = arguments.takeFirst();
    if (option == "--group") {
      groupChannel = arguments.takeFirst().toInt();
    } else if (option == "--zoom" && arguments.size() >= 2) {
      zoomFirst = arguments.takeFirst().toDouble();
      zoomLast = arguments.takeFirst().toDouble();
    } else if (option == "--hover") {
      hoverRow = arguments.takeFirst().toInt();
    } else {
      return 2;
    }
  }

  quorvane::ui::MainWindow window(quorvane::ui::ProgramSeams());
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 3;
  if (!arguments.isEmpty()) window.OpenCaptureFiles(arguments);
  if (groupChannel >= 0) {
    QTest::keyPress(&window, Qt::Key_Shift);
    window.channels().Option1[groupChannel]->click();
    QTest::keyRelease(&window, Qt::Key_Shift);
  }
  auto* chart = window.findChild<quorvane::ui::ChannelChart*>("MSChart1");
  if (zoomFirst >= 0) chart->SetVisibleRows(zoomFirst, zoomLast);
  QApplication::processEvents();
  if (hoverRow >= 0) {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return 3;
    QTest::mouseMove(chart->viewport(), PointOfRow(*chart, hoverRow));
    // The toolkit shows a tooltip after the pointer has rested a moment.
    QTest::qWait(1200);
  }
  QApplication::processEvents();
  QPixmap picture = window.grab();
  if (hoverRow >= 0) AddToolTip(window, picture);
  return picture.save(output) ? 0 : 1;
}
