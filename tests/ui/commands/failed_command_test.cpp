// Every command that would start a new batch, failing in each way it can: afterwards every view
// shows one and the same batch (the one before, whole, or an empty one, as the status line
// says), and "Write CSV File" writes that batch's table under that batch's name or nothing.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTcpServer>

#include "archive/pass_list.h"
#include "ui/capture_fixtures.h"
#include "ui/chart/channel_chart.h"
#include "ui/commands/mission_commands.h"
#include "ui/mission/mission_fixture.h"
#include "ui/views/limit_box_colours.h"
#include "ui/widgets/channel_grid.h"

namespace quorvane::testing {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the window shows of its batch, view by view, as one text that a failed comparison prints.
QString ShownBatch(const ui::MainWindow& window) {
  // Looks a control up by object name.
  const auto find = [&](const char* name) { return window.findChild<QWidget*>(name); };
  // Reads line edits and labels. A missing control yields a visible placeholder in the compared
  // text, so it cannot go unnoticed.
  const auto text = [&](const char* name) {
    if (auto* box = qobject_cast<QLineEdit*>(find(name))) return box->text();
    if (auto* label = qobject_cast<QLabel*>(find(name))) return label->text();
    return QStringLiteral("(no control %1)").arg(name);
  };
  QStringList lines;
  QStringList values;
  QStringList alarms;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const QLineEdit* box = window.channels().Text1[channel];
    values.append(box->text());
    // Alarm state is read from the box's base colour, compared against the red and yellow alarm
    // colours.
    const QColor base = box->palette().color(QPalette::Base);
    if (base == ui::kRedAlarmBackground) alarms.append(QStringLiteral("%1 red").arg(channel));
    if (base == ui::kYellowAlarmBackground) alarms.append(QStringLiteral("%1 yellow").arg(channel));
  }
  lines << "value boxes: " + values.join('|') << "alarm colours: " + alarms.join(", ");
  const QString status = text("Text4");
  const qsizetype note = status.indexOf(QStringLiteral("  |  "));
  // The alarm note is whatever follows the five-character "  |  " separator in the status line.
  // Without a separator, the note is empty.
  lines << "alarm note: " + (note < 0 ? QString() : status.mid(note + 5));
  lines << "counter: " + text("Text2") << "time span: " + text("Label3")
        << "rx time: " + text("Label10") << "obc times: " + text("Label6") + " / " + text("Label9");
  const auto* selector = window.findChild<QScrollBar*>("HScroll1");
  lines << QStringLiteral("record selector: %1..%2 at %3")
               .arg(selector->minimum())
               .arg(selector->maximum())
               .arg(selector->value());
  // The chart counts its rows, and its group box title is recorded too, since an empty batch must
  // keep the title.
  const auto* chart = window.findChild<ui::ChannelChart*>("MSChart1");
  lines << QStringLiteral("chart: %1 rows").arg(chart->settings().rowCount)
        << "chart title: " + window.findChild<QGroupBox*>("Frame1")->title();
  QStringList listed;
  const auto* list = window.findChild<QListWidget*>("List3");
  for (int row = 0; row < list->count(); ++row) listed.append(list->item(row)->text());
  lines << "captures: " + listed.join('|');
  // The dump is compared by line count only.
  lines << QStringLiteral("dump lines: %1")
               .arg(window.findChild<QPlainTextEdit*>("Text5")->document()->blockCount());
  return lines.join('\n');
}

enum class Afterwards { KeepsTheBatchBefore, ShowsAnEmptyBatch };

// Declared ahead because the case holds a pointer to a member of the fixture, and the fixture
// takes the case as its parameter type.
class FailedCommandTest;

struct FailedCommandCase {
  const char* name;
  // Runs the command so that it fails.
  void (FailedCommandTest::*fail)();
  // Says which of the two outcomes the test body checks.
  Afterwards afterwards;
  // An empty batch still lists the capture it was asked to load, to be loaded again.
  bool listsTheGoneCapture = false;
};

class FailedCommandTest : public MissionWindowTest,
                          public ::testing::WithParamInterface<FailedCommandCase> {
 protected:
  // The limits file and the scripted receive dialog are put in place before the base SetUp runs.
  void SetUp() override {
    // Every long record is red: the alarm views have something to show and to lose.
    QFile limits(programDirectory.filePath("limits.conf"));
    ASSERT_TRUE(limits.open(QIODevice::WriteOnly));
    // Red below 0.5 km of Position Y.
    limits.write("[default]\nlong:Position Y = red ..0.5\n");
    limits.close();
    receiveDialog = scriptedReceive;
    tncRetryInterval = std::chrono::milliseconds(100);
    MissionWindowTest::SetUp();
  }

  void Receive(const QString& folder, quint16 port) {
    // The dialog answers with localhost, the given port and the target folder, so triggering the
    // command needs no user input.
    scriptedReceive->answer = ui::ReceiveSettings{"127.0.0.1", port, folder};
    Trigger("ReceiveFromTnc");
  }

 public:
  // The failures, each as the user meets it.
  void ReceiveIntoAFolderThatIsAFile() {
    // An empty file is created and then given as the recording folder.
    Receive(WriteCapture(recordings, "not-a-folder", {}), 8001);
  }
  void ReceiveFromAPortThatRefuses() {
    // Listening on port 0 takes a free port. The server closes when its scope ends, so nothing
    // answers on that port afterwards.
    quint16 closedPort = 0;
    {
      QTcpServer probe;
      ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
      closedPort = probe.serverPort();
    }
    Receive(recordings.path(), closedPort);
    // The refusal is reported asynchronously, so the test waits for the message before checking
    // that no recording was left.
    ASSERT_TRUE(WaitFor([&] { return !messages.isEmpty(); }));
    EXPECT_TRUE(QDir(recordings.path()).isEmpty()) << "no recording is left";
  }
  void LoadPassesOfAnArchiveThatCannotBeOpened() {
    QDir().mkpath(dataHome.filePath("quorvane-decoder"));
    // 4096 identical bytes with no database header take the archive's place.
    WriteCapture(dataHome, "quorvane-decoder/archive.sqlite",
                 std::vector<std::uint8_t>(4096, 0x5a));
    PassSummary pass;
    pass.frames = 1;
    int loaded = 0;
    // Counts passesLoaded signals so the wait knows the load finished. The connection is removed
    // before `loaded`, which the lambda holds by reference, goes out of scope.
    const auto connection =
        QObject::connect(&Mission(), &ui::MissionCommands::passesLoaded, [&loaded] { ++loaded; });
    Mission().LoadPasses({pass});
    EXPECT_TRUE(WaitFor([&] { return loaded > 0; }));
    QObject::disconnect(connection);
  }
  void RecentBatchWhoseCaptureIsGone() {
    QFile::remove(gone);
    // The recent-captures entry is found by its tool tip, which holds the capture's path.
    for (QAction* entry : Find<QMenu>("RecentCaptures")->actions()) {
      if (entry->toolTip() == gone) entry->trigger();
    }
  }
  void OpenTooManyFiles() { OpenThroughDialog({QString(3000, 'x')}); }
  void OpenACaptureThatIsGone() {
    QFile::remove(gone);
    OpenThroughDialog({gone});
  }
  void DropOrNameOnTheCommandLineACaptureThatIsGone() {
    QFile::remove(gone);
    // Calls OpenCaptureFiles directly, as dropping a file or naming it on the command line does,
    // with no dialog.
    window->OpenCaptureFiles({gone});
  }

 protected:
  // Every CSV file under the folders the batch's exports could go to.
  QStringList CsvFiles() const {
    QStringList found;
    // Searches the capture, recording and program folders with their subfolders. The result is
    // sorted, so the comparison does not depend on the order of the directory walk.
    for (const QTemporaryDir* folder : {&captures, &recordings, &programDirectory}) {
      QDirIterator files(folder->path(), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
      while (files.hasNext()) found.append(files.next());
    }
    found.sort();
    return found;
  }

  QTemporaryDir recordings;
  std::shared_ptr<ScriptedReceiveDialog> scriptedReceive =
      std::make_shared<ScriptedReceiveDialog>();
  QString gone;  // a capture of the batch before, removed before the command
};

TEST_P(FailedCommandTest, LeavesOneWholeBatchOnScreenAndExportsOnlyIt) {
  // An earlier batch, so that "Recent captures" has an entry to fail on.
  gone = WriteCapture(captures, "gone.kss", SmallCapture(1, 1, 10));
  OpenThroughDialog({gone});
  const QString path = WriteCapture(captures, "pass.kss", SmallCapture(4, 3, 20));
  OpenThroughDialog({path});
  ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  Trigger("WriteCSVFile");
  const QString csv = captures.filePath("pass.csv");
  const QByteArray goodCsv = ReadAll(csv);
  // Four line ends: the header plus the three long records of pass.kss.
  ASSERT_TRUE(goodCsv.count('\n') == 4) << goodCsv.toStdString();
  const QString before = ShownBatch(*window);
  // A red channel shows that the limits file took effect, so losing the alarms would change the
  // compared text.
  ASSERT_TRUE(before.contains(" red")) << before.toStdString();
  // The dump line count, the chart title and the status are taken now, because an empty batch must
  // still show the first two unchanged.
  const int dumpLinesBefore = Find<QPlainTextEdit>("Text5")->document()->blockCount();
  const QString chartTitleBefore = Find<QGroupBox>("Frame1")->title();
  const QString statusBefore = Text("Text4");

  (this->*GetParam().fail)();
  ASSERT_FALSE(messages.isEmpty()) << "the failure is told";

  const QString status = Text("Text4");
  if (GetParam().afterwards == Afterwards::KeepsTheBatchBefore) {
    EXPECT_EQ(ShownBatch(*window), before);
    EXPECT_EQ(window->batch().InputPath(), path.toStdString());
    // The status line stays as it was, or says which batch is still shown.
    if (status != statusBefore) {
      EXPECT_TRUE(status.contains("showing " + path)) << status.toStdString();
    }
  } else {
    // Must match ShownBatch's format line for line. The empty values and an alarm list with no
    // entries produce the bare prefixes.
    QStringList empty;
    empty << "value boxes: " + QStringList(kChannelCount, QString()).join('|') << "alarm colours: "
          << "alarm note: "
          << "counter: #1 / 0"
          << "time span: "
          << "rx time: "
          << "obc times:  / "
          << "record selector: 1..1 at 1"
          << "chart: 0 rows"
          << "chart title: " + chartTitleBefore
          << "captures: " + (GetParam().listsTheGoneCapture ? gone : QString())
          << QStringLiteral("dump lines: %1").arg(dumpLinesBefore);
    EXPECT_EQ(ShownBatch(*window), empty.join('\n'));
    EXPECT_TRUE(window->batch().InputPath().empty());
    EXPECT_TRUE(status.contains("no batch loaded")) << status.toStdString();
  }

  // The export holds what is on screen, under its name, and never replaces the good table with
  // an empty one.
  Trigger("WriteCSVFile");
  // Only pass.csv may exist. Neither gone.kss nor an empty batch may leave a table anywhere.
  EXPECT_EQ(CsvFiles(), QStringList({csv}));
  // The good table's bytes are unchanged, whether it was written again from the kept batch or
  // skipped for an empty one.
  EXPECT_EQ(ReadAll(csv), goodCsv);
  if (GetParam().afterwards == Afterwards::ShowsAnEmptyBatch) {
    EXPECT_EQ(Text("Text4"), "no input file");
  } else {
    EXPECT_TRUE(Text("Text4").startsWith(csv + " has been written")) << Text("Text4").toStdString();
  }
}

// Only the two cases that fail on the removed capture still list it after falling back to an empty
// batch.
INSTANTIATE_TEST_SUITE_P(
    FailedCommand, FailedCommandTest,
    ::testing::Values(
        FailedCommandCase{"ReceiveIntoAFolderThatIsAFile",
                          &FailedCommandTest::ReceiveIntoAFolderThatIsAFile,
                          Afterwards::KeepsTheBatchBefore},
        FailedCommandCase{"ReceiveFromAPortThatRefuses",
                          &FailedCommandTest::ReceiveFromAPortThatRefuses,
                          Afterwards::KeepsTheBatchBefore},
        FailedCommandCase{"LoadPassesOfAnArchiveThatCannotBeOpened",
                          &FailedCommandTest::LoadPassesOfAnArchiveThatCannotBeOpened,
                          Afterwards::KeepsTheBatchBefore},
        FailedCommandCase{"RecentBatchWhoseCaptureIsGone",
                          &FailedCommandTest::RecentBatchWhoseCaptureIsGone,
                          Afterwards::KeepsTheBatchBefore},
        FailedCommandCase{"OpenTooManyFiles", &FailedCommandTest::OpenTooManyFiles,
                          Afterwards::ShowsAnEmptyBatch},
        FailedCommandCase{"OpenACaptureThatIsGone", &FailedCommandTest::OpenACaptureThatIsGone,
                          Afterwards::ShowsAnEmptyBatch, true},
        FailedCommandCase{"DropOrNameOnTheCommandLineACaptureThatIsGone",
                          &FailedCommandTest::DropOrNameOnTheCommandLineACaptureThatIsGone,
                          Afterwards::ShowsAnEmptyBatch, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
