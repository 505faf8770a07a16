// The window and the mission archive: frames received live go into the default archive,
// "File" > "Add to mission archive" adds the batch on screen, and the Mission window lists the
// archive's passes and loads them as a batch that gives what the original captures give. A real
// SQLite archive under a scratch XDG_DATA_HOME, a real TNC on the loopback interface.
#include "ui/mission/mission_archive.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <functional>
#include <set>

#include "archive/archive_feed.h"
#include "archive/archive_opening.h"
#include "archive/pass_list.h"
#include "formats/csv_table.h"
#include "support/frame_builder.h"
#include "support/test_tnc.h"
#include "ui/capture_fixtures.h"
#include "ui/commands/mission_commands.h"
#include "ui/live/receive_dialog.h"
#include "ui/mission/mission_window.h"
#include "ui/mission/mission_fixture.h"

// QStrings in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace quorvane::testing {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The archive's sources as "NAME@STATION", read straight from the file.
std::set<std::string> ArchivedSources(const std::string& path) {
  std::set<std::string> sources;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, station FROM sources", -1, &query, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(query) == SQLITE_ROW) {
        sources.insert(std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) +
                       "@" + reinterpret_cast<const char*>(sqlite3_column_text(query, 1)));
      }
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return sources;
}

class MissionArchiveTest : public MissionWindowTest {
 protected:
  void SetUp() override {
    receiveDialog = scriptedReceive;
    tncRetryInterval = std::chrono::milliseconds(100);
    MissionWindowTest::SetUp();
    QObject::connect(Find<QLineEdit>("Text4"), &QLineEdit::textChanged,
                     [this](const QString& text) { statusTexts.append(text); });
  }

  std::string ArchiveName() const { return QFile::encodeName(ArchivePath()).toStdString(); }
  int Count(FrameKind kind) const { return RecordCount(window->state(), kind); }

  void WriteConf(const QByteArray& text) {
    QFile conf(programDirectory.filePath("conf.ini"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(text);
  }

  // Runs `act` and waits for `signal` of the mission commands.
  template <typename Signal>
  void AndWaitFor(Signal signal, const std::function<void()>& act) {
    int emitted = 0;
    const auto connection = QObject::connect(&Mission(), signal, [&emitted] { ++emitted; });
    act();
    EXPECT_TRUE(WaitFor([&] { return emitted > 0; }));
    QObject::disconnect(connection);
  }
  // "Add to mission archive", waited for.
  void AddToArchive() {
    AndWaitFor(&ui::MissionCommands::addFinished, [&] { Trigger("AddToMissionArchive"); });
  }

  // The archive's passes as the core lists them, oldest first.
  std::vector<PassSummary> ArchivedPasses() {
    std::vector<PassSummary> passes;
    OnWorker([&] {
      OpenedArchive opened = OpenFrameArchive(ArchiveName(), ArchiveUse::Read);
      if (!opened.archive) return;
      ListPasses(*opened.archive, [&](const PassSummary& pass) { passes.push_back(pass); });
    });
    return passes;
  }
  std::set<std::string> Sources() {
    std::set<std::string> sources;
    OnWorker([&] { sources = ArchivedSources(ArchiveName()); });
    return sources;
  }
  // Loads the chosen passes with the Load button and waits for them.
  void LoadChosenPasses() {
    auto* load = window->findChild<QPushButton*>("LoadPasses");
    ASSERT_TRUE(load->isEnabled());
    AndWaitFor(&ui::MissionCommands::passesLoaded, [&] { load->click(); });
  }
  long long ArchivedFrames() {
    long long frames = 0;
    for (const PassSummary& pass : ArchivedPasses()) frames += pass.frames;
    return frames;
  }

  // Opens the Mission window from the menu and waits for its list.
  ui::MissionWindow* OpenMissionWindow() {
    AndWaitFor(&ui::MissionCommands::passesListed, [&] { Trigger("ShowMissionWindow"); });
    return Mission().missionWindow();
  }
  QTreeWidget* PassList() const { return window->findChild<QTreeWidget*>("PassList"); }
  QStringList Column(int column) const {
    QStringList texts;
    for (int row = 0; row < PassList()->topLevelItemCount(); ++row)
      texts.append(PassList()->topLevelItem(row)->text(column));
    return texts;
  }
  QString Note() const { return window->findChild<QLabel*>("MissionNote")->text(); }

  // Two captures received 30 minutes apart: two passes.
  QStringList TwoCaptures() {
    return {WriteCapture(captures, "a.kss", SmallCapture(2, 3, 0)),
            WriteCapture(captures, "b.kss", SmallCapture(1, 4, 1800, 2))};
  }

  // What the window shows and writes of its batch: every value box, the record counts, the
  // dump lines the batch added (the dump keeps earlier batches above) and the CSV export's
  // bytes.
  struct Shown {
    QStringList values;
    int shortRecords = 0;
    int longRecords = 0;
    QString dump;
    QByteArray csv;
  };
  // The dump as it stands before a batch is opened.
  void NoteDump() { dumpBefore_ = Find<QPlainTextEdit>("Text5")->toPlainText(); }
  Shown WhatIsShown() {
    Shown shown;
    for (int channel = 0; channel < 90; ++channel) shown.values.append(ValueText(channel));
    shown.shortRecords = Count(FrameKind::Short);
    shown.longRecords = Count(FrameKind::Long);
    shown.dump = Find<QPlainTextEdit>("Text5")->toPlainText().mid(dumpBefore_.size());
    // A line end parts the batch from the one above.
    if (shown.dump.startsWith('\n')) shown.dump.remove(0, 1);
    Trigger("WriteCSVFile");
    shown.csv = ReadAll(QFile::decodeName(window->exports().CsvPath().c_str()));
    return shown;
  }

  QTemporaryDir recordings;
  std::shared_ptr<ScriptedReceiveDialog> scriptedReceive =
      std::make_shared<ScriptedReceiveDialog>();
  QStringList statusTexts;

 private:
  QString dumpBefore_;
};

TEST_F(MissionArchiveTest, AddingTheBatchTwiceAddsNothingTheSecondTime) {
  WriteConf("STATION = Station_7-JO62\r\n");
  const QStringList paths = TwoCaptures();
  OpenThroughDialog(paths);
  ASSERT_EQ(Count(FrameKind::Long), 7);

  AddToArchive();
  EXPECT_EQ(Text("Text4"), "10 frames archived, 0 already there");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(Sources(), (std::set<std::string>{"a.kss@Station_7-JO62", "b.kss@Station_7-JO62"}));
  const std::vector<PassSummary> passes = ArchivedPasses();
  ASSERT_EQ(passes.size(), 2U);
  EXPECT_EQ(passes[0].frames, 5);
  EXPECT_EQ(passes[1].frames, 5);
  EXPECT_EQ(passes[1].stations, std::set<std::string>{"Station_7-JO62"});

  AddToArchive();
  EXPECT_EQ(Text("Text4"), "0 frames archived, 10 already there");
  EXPECT_EQ(ArchivedFrames(), 10);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MissionArchiveTest, WithoutStationTheHostNameIsKept) {
  OpenThroughDialog({WriteCapture(captures, "a.kss", SmallCapture(1, 1))});
  AddToArchive();
  EXPECT_EQ(Text("Text4"), "2 frames archived, 0 already there");
  EXPECT_EQ(Sources(), std::set<std::string>{"a.kss@" + DefaultStationName()});
}

TEST_F(MissionArchiveTest, AddingNeedsABatch) {
  Trigger("AddToMissionArchive");
  EXPECT_EQ(Text("Text4"), "no input file");
  EXPECT_FALSE(QFileInfo::exists(ArchivePath()));
  EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("quorvane-decoder")));
}

TEST_F(MissionArchiveTest, ACaptureGoneSinceItWasOpenedIsNamedAndEndsTheBatch) {
  const QStringList paths = TwoCaptures();
  OpenThroughDialog(paths);
  ASSERT_TRUE(QFile::remove(paths[0]));
  AddToArchive();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(paths[0])) << messages[0].toStdString();
  // As in the decoder, the batch ends at the capture that did not load.
  EXPECT_EQ(Text("Text4"), "0 frames archived, 0 already there");
}

TEST_F(MissionArchiveTest, MissionWindowListsThePassesNewestFirst) {
  OpenThroughDialog(TwoCaptures());
  AddToArchive();
  WriteConf("STATION = DK0TU\n");
  OpenThroughDialog({WriteCapture(captures, "c.kss", SmallCapture(0, 2, 3000, 3))});
  AddToArchive();

  ui::MissionWindow* mission = OpenMissionWindow();
  ASSERT_NE(mission, nullptr);
  EXPECT_TRUE(mission->isVisible());
  EXPECT_TRUE(mission->isWindow());
  EXPECT_NE(mission->window(), window.get());
  EXPECT_EQ(mission->windowTitle(), "Mission");
  EXPECT_EQ(Column(0),
            QStringList({"2018-12-09 14:50:00", "2018-12-09 14:30:00", "2018-12-09 14:00:00"}));
  EXPECT_EQ(Column(1),
            QStringList({"2018-12-09 14:50:01", "2018-12-09 14:30:04", "2018-12-09 14:00:04"}));
  EXPECT_EQ(Column(2), QStringList({"2", "5", "5"}));
  EXPECT_EQ(Column(3).at(0), "DK0TU");
  EXPECT_EQ(Column(3).at(2), QString::fromStdString(DefaultStationName()));
  EXPECT_EQ(Note(), "3 passes in \"" + ArchivePath() + "\".");
  EXPECT_FALSE(window->findChild<QPushButton*>("LoadPasses")->isEnabled());

  // Another add while the window is open shows the new pass.
  OpenThroughDialog({WriteCapture(captures, "d.kss", SmallCapture(0, 1, 3599 - 0, 4))});
  // 14:59:59 is within ten minutes of 14:50:01: the newest pass grows.
  AddToArchive();
  EXPECT_TRUE(WaitFor([&] { return Column(2).value(0) == "3"; }))
      << Column(2).join(',').toStdString();
}

TEST_F(MissionArchiveTest, MissionWindowIsResizableAndRemembersItsSize) {
  const QSize mainSize = window->size();
  ui::MissionWindow* mission = OpenMissionWindow();
  ASSERT_NE(mission, nullptr);
  EXPECT_NE(mission->minimumSize(), mission->maximumSize());
  mission->resize(700, 500);
  QCoreApplication::processEvents();
  const QSize chosen = mission->size();
  mission->close();
  // The main window keeps its fixed size.
  EXPECT_EQ(window->size(), mainSize);
  EXPECT_EQ(window->minimumSize(), window->maximumSize());

  CreateWindow();
  mission = OpenMissionWindow();
  EXPECT_EQ(mission->size(), chosen);
  QSettings settings(programDirectory.filePath("settings.ini"), QSettings::IniFormat);
  EXPECT_EQ(settings.value("MissionWindow/size").toSize(), chosen);
}

TEST_F(MissionArchiveTest, AMissingArchiveIsAnEmptyListAndStaysMissing) {
  OpenMissionWindow();
  EXPECT_EQ(PassList()->topLevelItemCount(), 0);
  EXPECT_TRUE(Note().startsWith("There is no mission archive yet: \"" + ArchivePath() + "\""))
      << Note().toStdString();
  EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("quorvane-decoder")));
  EXPECT_TRUE(QDir(dataHome.path()).isEmpty());
}

TEST_F(MissionArchiveTest, AnEmptyArchiveIsAnEmptyListThatSaysSo) {
  OnWorker([&] {
    ArchiveFeed feed;  // creates the archive and its folder, adds nothing
    EXPECT_TRUE(feed.Open(ArchiveName(), "x"));
  });
  OpenMissionWindow();
  EXPECT_EQ(PassList()->topLevelItemCount(), 0);
  EXPECT_EQ(Note(), "The mission archive \"" + ArchivePath() + "\" holds no frames yet.");
}

TEST_F(MissionArchiveTest, LoadedPassesGiveWhatTheCapturesGive) {
  const QStringList paths = TwoCaptures();
  OpenThroughDialog(paths);
  const Shown fromCaptures = WhatIsShown();
  ASSERT_EQ(fromCaptures.longRecords, 7);
  ASSERT_EQ(fromCaptures.shortRecords, 3);
  AddToArchive();

  // Something else on screen first, so the load has to replace it.
  OpenThroughDialog({WriteCapture(captures, "other.kss", SmallCapture(5, 5, 100, 9))});
  OpenMissionWindow();
  ASSERT_EQ(PassList()->topLevelItemCount(), 2);
  PassList()->selectAll();
  NoteDump();
  LoadChosenPasses();

  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  const QString batchName = dataHome.filePath("quorvane-decoder/passes-20181209-140000");
  EXPECT_EQ(QString::fromStdString(window->batch().InputPath()), batchName);
  EXPECT_TRUE(Text("Text4").startsWith(batchName)) << Text("Text4").toStdString();
  EXPECT_TRUE(Text("Text4").endsWith("2 passes from the mission archive"));
  const Shown fromArchive = WhatIsShown();
  EXPECT_EQ(fromArchive.shortRecords, fromCaptures.shortRecords);
  EXPECT_EQ(fromArchive.longRecords, fromCaptures.longRecords);
  EXPECT_EQ(fromArchive.values, fromCaptures.values);
  EXPECT_EQ(fromArchive.dump.toStdString(), fromCaptures.dump.toStdString());
  EXPECT_EQ(fromArchive.csv, fromCaptures.csv);
  EXPECT_FALSE(fromArchive.csv.isEmpty());
  EXPECT_EQ(window->exports().CsvPath(), QFile::encodeName(batchName + ".csv").toStdString());

  // The frames on screen are the archive's: adding them writes nothing.
  const QByteArray archived = ReadAll(ArchivePath());
  AddToArchive();
  EXPECT_EQ(Text("Text4"), "0 frames archived, 10 already there");
  EXPECT_EQ(ReadAll(ArchivePath()), archived);

  // A double click loads the one pass; its values are the second capture's.
  NoteDump();
  OpenThroughDialog({paths[1]});
  const Shown secondCapture = WhatIsShown();
  NoteDump();
  QTreeWidgetItem* newest = PassList()->topLevelItem(0);
  AndWaitFor(&ui::MissionCommands::passesLoaded,
             [&] { emit PassList()->itemDoubleClicked(newest, 0); });
  const Shown secondPass = WhatIsShown();
  EXPECT_EQ(secondPass.longRecords, 4);
  EXPECT_EQ(secondPass.values, secondCapture.values);
  EXPECT_EQ(secondPass.csv, secondCapture.csv);
  EXPECT_EQ(secondPass.dump, secondCapture.dump);
  EXPECT_EQ(QFileInfo(QString::fromStdString(window->batch().InputPath())).fileName(),
            "pass-20181209-143000");
}

TEST_F(MissionArchiveTest, LiveFramesGoIntoTheArchiveAsTheyArrive) {
  WriteConf("STATION = JO62\n");
  // Five tagged frames, then two without a tag: they carry the machine's UTC time.
  const Bytes untagged = Capture({FrameChunk::Short().bytes(), FrameChunk::Long().bytes()});
  Bytes stream = SmallCapture(2, 3);
  stream.insert(stream.end(), untagged.begin() + 1, untagged.end());
  TestTnc tnc({TncSession{{TncSend{stream, 7, std::chrono::milliseconds(0)}}, false}});
  scriptedReceive->answer =
      ui::ReceiveSettings{"127.0.0.1", static_cast<quint16>(tnc.port()), recordings.path()};
  ui::MissionWindow* mission = OpenMissionWindow();
  EXPECT_EQ(PassList()->topLevelItemCount(), 0);
  const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);

  Trigger("ReceiveFromTnc");
  ASSERT_TRUE(WaitFor([&] { return Count(FrameKind::Long) == 4; }));
  // Committed within a second of arriving, while reception goes on.
  ASSERT_TRUE(WaitFor([&] { return ArchivedFrames() == 7; })) << ArchivedFrames();
  const std::string source = "127.0.0.1:" + std::to_string(tnc.port()) + "@JO62";
  EXPECT_EQ(Sources(), std::set<std::string>{source});
  const std::vector<PassSummary> passes = ArchivedPasses();
  ASSERT_EQ(passes.size(), 2U);
  EXPECT_EQ(passes[0].frames, 5);
  EXPECT_EQ(passes[1].frames, 2);
  EXPECT_GE(passes[1].start, std::chrono::time_point_cast<std::chrono::seconds>(before));
  // The open Mission window follows.
  EXPECT_TRUE(WaitFor([&] { return PassList()->topLevelItemCount() == 2; }));
  EXPECT_EQ(Column(2), QStringList({"2", "5"}));
  ASSERT_NE(mission, nullptr);

  // The batch being received goes into the archive already, and loading may not replace it.
  Trigger("AddToMissionArchive");
  EXPECT_EQ(Text("Text4"), "frames received live go into the mission archive as they arrive");
  PassList()->topLevelItem(1)->setSelected(true);
  window->findChild<QPushButton*>("LoadPasses")->click();
  EXPECT_EQ(Note(), "Stop receiving to load passes: the batch on screen is being received.");
  EXPECT_EQ(Count(FrameKind::Long), 4);

  Trigger("StopReceiving");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  // The recording is kept as always; adding it finds every frame there.
  const QString recording = QString::fromStdString(window->batch().InputPath());
  EXPECT_TRUE(QFileInfo(recording).size() > 0);
  AddToArchive();
  EXPECT_EQ(Text("Text4"), "0 frames archived, 7 already there");
}

TEST_F(MissionArchiveTest, ADamagedArchiveIsNamedAndNeverWritten) {
  QDir().mkpath(dataHome.filePath("quorvane-decoder"));
  QByteArray damaged = "SQLite format 3";
  damaged.append('\0');
  damaged.append(QByteArray(4080, '\x5a'));
  {
    QFile file(ArchivePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
  }
  const auto folderEntries = [&] {
    return QDir(dataHome.filePath("quorvane-decoder")).entryList(QDir::Files | QDir::Hidden);
  };
  const QStringList entries = folderEntries();

  // The Mission window names it and lists nothing.
  OpenMissionWindow();
  EXPECT_EQ(PassList()->topLevelItemCount(), 0);
  EXPECT_TRUE(Note().contains("\"" + ArchivePath() + "\"")) << Note().toStdString();
  EXPECT_TRUE(Note().contains("damaged")) << Note().toStdString();

  // Adding is refused with a message naming it.
  OpenThroughDialog({WriteCapture(captures, "a.kss", SmallCapture(1, 2))});
  AddToArchive();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Cannot open the archive \"" + ArchivePath() + "\": "))
      << messages[0].toStdString();
  EXPECT_EQ(Text("Text4"), messages[0]);

  // Reception goes on and records every frame; the status line says once why nothing is
  // archived.
  // A second part after more than a commit interval: its frames find the archive refused too.
  TestTnc tnc({TncSession{{TncSend{SmallCapture(2, 3), 1 << 16, std::chrono::milliseconds(1500)},
                           TncSend{SmallCapture(0, 2, 40), 1 << 16, std::chrono::milliseconds(0)}},
                          false}});
  scriptedReceive->answer =
      ui::ReceiveSettings{"127.0.0.1", static_cast<quint16>(tnc.port()), recordings.path()};
  const qsizetype saidBefore = statusTexts.filter("Cannot open the archive").size();
  Trigger("ReceiveFromTnc");
  ASSERT_TRUE(WaitFor([&] { return Count(FrameKind::Long) == 3; }));
  ASSERT_TRUE(WaitFor(
      [&] { return statusTexts.filter("Cannot open the archive").size() == saidBefore + 1; }));
  const QString said = statusTexts.filter("Cannot open the archive").last();
  EXPECT_TRUE(said.contains("\"" + ArchivePath() + "\"")) << said.toStdString();
  // The later frames: the reason is not said again, a short note stays on the line.
  ASSERT_TRUE(WaitFor([&] { return Count(FrameKind::Long) == 5; }));
  EXPECT_TRUE(statusTexts.last().endsWith(" - not archived")) << statusTexts.last().toStdString();
  Trigger("StopReceiving");
  EXPECT_EQ(statusTexts.filter("Cannot open the archive").size(), saidBefore + 1);
  EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
  const QString recording = QString::fromStdString(window->batch().InputPath());
  OpenThroughDialog({recording});
  EXPECT_EQ(Count(FrameKind::Long), 5);
  EXPECT_EQ(Count(FrameKind::Short), 2);

  EXPECT_EQ(ReadAll(ArchivePath()), damaged);
  EXPECT_EQ(folderEntries(), entries);
}

// The archive is refused when reception starts and then taken away by the operator: the reason is
// said once, the frames wait for it, and archiving resumes by itself once the archive can be made,
// the way the decoder's live runs do.
TEST_F(MissionArchiveTest, ArchivingResumesOnceTheArchiveCanBeOpened) {
  QDir().mkpath(dataHome.filePath("quorvane-decoder"));
  {
    QFile file(ArchivePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
  }
  TestTnc tnc(
      {TncSession{{TncSend{SmallCapture(2, 3), 1 << 16, std::chrono::milliseconds(0)}}, false}});
  scriptedReceive->answer =
      ui::ReceiveSettings{"127.0.0.1", static_cast<quint16>(tnc.port()), recordings.path()};
  Trigger("ReceiveFromTnc");
  ASSERT_TRUE(WaitFor([&] { return Count(FrameKind::Long) == 3; }));
  ASSERT_TRUE(WaitFor([&] { return !statusTexts.filter("Cannot open the archive").isEmpty(); }));
  EXPECT_EQ(ArchivedFrames(), 0);

  ASSERT_TRUE(QFile::remove(ArchivePath()));
  ASSERT_TRUE(WaitFor([&] { return ArchivedFrames() == 5; })) << ArchivedFrames();
  EXPECT_TRUE(WaitFor([&] { return !statusTexts.filter("takes frames again").isEmpty(); }));
  EXPECT_EQ(statusTexts.filter("Cannot open the archive").size(), 1)
      << statusTexts.join('|').toStdString();
  Trigger("StopReceiving");
  EXPECT_FALSE(statusTexts.last().endsWith(" - not archived")) << statusTexts.last().toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Another program holds the archive's lock through the whole reception and past its end: the
// window is never held up, and once the end has waited for the archive long enough the status
// line names the frames not archived and the command that adds them from the recording.
TEST_F(MissionArchiveTest, FramesLeftOutAtTheEndAreNamedWithTheCommand) {
  QDir().mkpath(dataHome.filePath("quorvane-decoder"));
  {
    OpenedArchive created = OpenFrameArchive(ArchiveName(), ArchiveUse::Add);
    ASSERT_NE(created.archive, nullptr) << created.failure;
  }
  sqlite3* lock = nullptr;
  ASSERT_EQ(sqlite3_open_v2(ArchiveName().c_str(), &lock, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  TestTnc tnc(
      {TncSession{{TncSend{SmallCapture(2, 3), 1 << 16, std::chrono::milliseconds(0)}}, false}});
  scriptedReceive->answer =
      ui::ReceiveSettings{"127.0.0.1", static_cast<quint16>(tnc.port()), recordings.path()};
  Trigger("ReceiveFromTnc");
  ASSERT_TRUE(WaitFor([&] { return Count(FrameKind::Long) == 3; }));
  Trigger("StopReceiving");
  const QString recording = QString::fromStdString(window->batch().InputPath());
  EXPECT_TRUE(WaitFor([&] { return !statusTexts.filter("are not in the archive").isEmpty(); }))
      << statusTexts.join('|').toStdString();
  const QStringList said = statusTexts.filter("are not in the archive");
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].startsWith("5 frames received from ")) << said[0].toStdString();
  EXPECT_TRUE(
      said[0].endsWith("add it with quorvane-decode --archive " + ArchivePath() + " " + recording))
      << said[0].toStdString();
  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
}

}  // namespace
}  // namespace quorvane::testing
