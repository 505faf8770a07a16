// The next pass at the right of the status bar: what the window says for a TLE file and a
// conf.ini in the program's folder at a fixed time, checked against the decoder's --predict 1
// for the same files and time, the Mission window's list of next passes, and what the window
// says of settings that do not read.
#include "ui/views/next_pass_view.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>

#include "ui/mission/mission_fixture.h"
#include "ui/mission/mission_window.h"

namespace quorvane::testing {
namespace {

constexpr const char* kCbers =
    "CBERS 2\n"
    "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836\n"
    "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550\n";
// The set with a wrong checksum on its first line.
QByteArray BrokenChecksum() {
  QByteArray tle(kCbers);
  tle.replace("0  1836", "0  1837");
  return tle;
}

// The checksum of line 2 of a three-line set whose last digit is to be set anew.
int LineChecksumOf(const QByteArray& set) {
  const QByteArray line = set.split('\n').at(2).left(68);
  int sum = 0;
  for (char c : line) {
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return sum % 10;
}

// 2006-06-27 00:00:00 UTC, a day after the set's epoch.
constexpr std::chrono::sys_seconds kStart{std::chrono::seconds(1151366400)};
constexpr const char* kStartText = "2006-06-27 00:00:00";

// A mission archive of its own in a scratch folder, for the Mission window's list.
class NextPassTest : public MissionWindowTest {
 protected:
  void Write(const QString& name, const QByteArray& text) {
    QFile file(programDirectory.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  void StartAt(std::chrono::system_clock::time_point time) {
    now = time;
    clock = [this] { return now; };
    CreateWindow();
  }
  QLabel* NextPassLabel() const { return Find<QLabel>("NextPass"); }

  // The decoder's passes for the same conf.ini, read from the user's configuration folder as an
  // installed decoder reads it, from `kStartText`: one line each, fields split at blanks.
  std::vector<QStringList> DecoderPasses(int count) {
    QTemporaryDir config;
    EXPECT_TRUE(QDir(config.path()).mkpath("quorvane-decoder"));
    // The relative TLE lies beside conf.ini there too.
    for (const char* name : {"conf.ini", "stations.tle"}) {
      EXPECT_TRUE(QFile::copy(programDirectory.filePath(name),
                              config.filePath(QString("quorvane-decoder/") + name)));
    }
    QProcess decoder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    decoder.setProcessEnvironment(environment);
    decoder.start(QUORVANE_DECODE_PATH,
                  {"--predict", QString::number(count), "--from", kStartText, "--quiet"});
    EXPECT_TRUE(decoder.waitForFinished(30000));
    EXPECT_EQ(decoder.exitCode(), 0) << decoder.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(decoder.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), count + 1) << lines.join('\n').toStdString();
    std::vector<QStringList> passes;
    // "rise  highest  set  elevation ...": each time is a date and a clock time.
    for (qsizetype i = 1; i < lines.size(); ++i)
      passes.push_back(lines[i].split(' ', Qt::SkipEmptyParts));
    return passes;
  }

  std::chrono::system_clock::time_point now;
};

// The window and the decoder apply one rule to one conf.ini: the minutes to the decoder's rise
// (rounded down) and its highest elevation, to the degree.
TEST_F(NextPassTest, SaysWhatTheDecoderPredictsForTheSameSettings) {
  Write("stations.tle", kCbers);
  Write("conf.ini",
        "LATITUDE=78.23\nLONGITUDE=15.41\nALTITUDE=450\nMIN_ELEVATION=5\nNORAD=28057\n"
        "TLE=stations.tle\n");
  StartAt(kStart);
  ASSERT_NE(NextPassLabel(), nullptr);
  EXPECT_TRUE(window->statusBar()->isVisible());

  const std::vector<QStringList> passes = DecoderPasses(1);
  ASSERT_EQ(passes.size(), 1u);
  const QStringList& fields = passes[0];
  ASSERT_GE(fields.size(), 7);
  QDateTime start = QDateTime::fromString(kStartText, "yyyy-MM-dd HH:mm:ss");
  start.setTimeZone(QTimeZone::utc());
  QDateTime riseUtc = QDateTime::fromString(fields[0] + ' ' + fields[1], "yyyy-MM-dd HH:mm:ss");
  riseUtc.setTimeZone(QTimeZone::utc());
  const qint64 minutes = start.secsTo(riseUtc) / 60;
  ASSERT_LT(minutes, 60) << "a polar orbit at 78 degrees north passes within the hour";
  const long degrees = std::lround(fields[6].toDouble());
  EXPECT_EQ(NextPassLabel()->text(),
            QString("next pass in %1 min, %2\u00b0 max").arg(minutes).arg(degrees));
}

// The Mission window lists the passes the decoder predicts, with the wait for the first.
TEST_F(NextPassTest, TheMissionWindowListsTheNextPasses) {
  Write("stations.tle", kCbers);
  Write("conf.ini",
        "LATITUDE=78.23\nLONGITUDE=15.41\nALTITUDE=450\nMIN_ELEVATION=5\nNORAD=28057\n"
        "TLE=stations.tle\n");
  StartAt(kStart);
  Trigger("ShowMissionWindow");
  ui::MissionWindow* mission = Mission().missionWindow();
  ASSERT_NE(mission, nullptr);
  auto* list = mission->findChild<QTreeWidget*>("NextPasses");
  auto* nextRise = mission->findChild<QLabel*>("NextRise");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(nextRise, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(nextRise->text(), NextPassLabel()->text());

  const std::vector<QStringList> passes = DecoderPasses(10);
  ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(passes.size()));
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    const QStringList& fields = passes[static_cast<std::size_t>(row)];
    ASSERT_GE(fields.size(), 7);
    const QTreeWidgetItem* item = list->topLevelItem(row);
    EXPECT_EQ(item->text(0), fields[0] + ' ' + fields[1]) << "row " << row;
    EXPECT_EQ(item->text(1), fields[6] + QString("\u00b0")) << "row " << row;
    EXPECT_EQ(item->text(2), fields[4] + ' ' + fields[5]) << "row " << row;
  }
}

// Without a TLE the Mission window shows no list of next passes.
TEST_F(NextPassTest, TheMissionWindowHasNoNextPassesWithoutSettings) {
  StartAt(kStart);
  Trigger("ShowMissionWindow");
  ui::MissionWindow* mission = Mission().missionWindow();
  ASSERT_NE(mission, nullptr);
  auto* list = mission->findChild<QTreeWidget*>("NextPasses");
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(list->topLevelItemCount(), 0);
}

// Every minute the count goes down; once the pass is up it says so.
TEST_F(NextPassTest, CountsDownAsTheClockMoves) {
  Write("stations.tle", kCbers);
  Write("conf.ini", "LATITUDE=78.23\nLONGITUDE=15.41\nTLE=stations.tle\n");
  StartAt(kStart);
  ASSERT_NE(NextPassLabel(), nullptr);
  const QString first = NextPassLabel()->text();
  ASSERT_TRUE(first.startsWith("next pass in ")) << first.toStdString();
  const int minutes = first.mid(13).section(' ', 0, 0).toInt();
  ASSERT_GE(minutes, 1);

  now += std::chrono::minutes(1);
  window->nextPass().Refresh();
  EXPECT_EQ(NextPassLabel()->text(), QString(first).replace(QString("in %1 min").arg(minutes),
                                                            QString("in %1 min").arg(minutes - 1)));
  now += std::chrono::minutes(minutes);
  window->nextPass().Refresh();
  EXPECT_TRUE(NextPassLabel()->text().startsWith("pass under way, sets in "))
      << NextPassLabel()->text().toStdString();
}

// A replaced TLE file is read at the next refresh; one that does not read is said once, and the
// set read before stays in use.
TEST_F(NextPassTest, AReplacedTleFileIsReadAgain) {
  Write("stations.tle", kCbers);
  Write("conf.ini", "LATITUDE=78.23\nLONGITUDE=15.41\nTLE=stations.tle\n");
  StartAt(kStart);
  ASSERT_NE(NextPassLabel(), nullptr);
  const QString before = NextPassLabel()->text();
  const auto later = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5);

  // A set whose orbit turned by 90 degrees: its passes come at other times.
  QByteArray turned(kCbers);
  turned.replace(" 88.1964 271.9322", "178.1964 271.9322");
  turned.replace("140550", "14055" + QByteArray::number(LineChecksumOf(turned)));
  Write("stations.tle", turned);
  std::filesystem::last_write_time(programDirectory.filePath("stations.tle").toStdString(), later);
  window->nextPass().Refresh();
  EXPECT_NE(NextPassLabel()->text(), before);
  const QString turnedText = NextPassLabel()->text();

  Write("stations.tle", BrokenChecksum());
  std::filesystem::last_write_time(programDirectory.filePath("stations.tle").toStdString(),
                                   later + std::chrono::seconds(5));
  window->nextPass().Refresh();
  EXPECT_EQ(NextPassLabel()->text(), turnedText);
  EXPECT_TRUE(Text("Text4").contains("stations.tle:2: ")) << Text("Text4").toStdString();
  Find<QLineEdit>("Text4")->clear();
  window->nextPass().Refresh();
  EXPECT_EQ(Text("Text4"), "");
}

// Without a TLE and a place the window is as it always was: no status bar, nothing said.
TEST_F(NextPassTest, NothingWithoutSettings) {
  for (const QByteArray& conf : {QByteArray(), QByteArray("STATION=Alpha\n")}) {
    if (!conf.isEmpty()) Write("conf.ini", conf);
    StartAt(kStart);
    EXPECT_EQ(NextPassLabel(), nullptr);
    EXPECT_EQ(window->findChild<QStatusBar*>(), nullptr);
    EXPECT_FALSE(Text("Text4").contains("pass")) << Text("Text4").toStdString();
  }
}

// Settings that do not read are said in the status line by file and line; no pass is shown.
struct BadSettings {
  const char* name;
  QByteArray conf;
  QByteArray tle;
  QString said;  // after the program's folder
};

class NextPassProblems : public NextPassTest, public ::testing::WithParamInterface<BadSettings> {};

TEST_P(NextPassProblems, AreSaidOnceByFileAndLine) {
  const BadSettings& bad = GetParam();
  Write("conf.ini", bad.conf);
  if (!bad.tle.isEmpty()) Write("stations.tle", bad.tle);
  StartAt(kStart);
  EXPECT_EQ(NextPassLabel(), nullptr);
  EXPECT_EQ(window->findChild<QStatusBar*>(), nullptr);
  const QString expected = QString(bad.said).replace("DIR", programDirectory.path());
  EXPECT_TRUE(Text("Text4").contains(expected))
      << Text("Text4").toStdString() << "\nwanted: " << expected.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, NextPassProblems,
    ::testing::Values(
        BadSettings{"Latitude", "LATITUDE=north\nLONGITUDE=15\nTLE=stations.tle\n", kCbers,
                    "No pass predicted: DIR/conf.ini:1: "},
        BadSettings{"Checksum", "LATITUDE=78\nLONGITUDE=15\nTLE=stations.tle\n", BrokenChecksum(),
                    "holds no usable element set (DIR/stations.tle:2: "},
        BadSettings{"MissingTle", "LATITUDE=78\nLONGITUDE=15\nTLE=absent.tle\n", "",
                    "No pass predicted: Cannot read the TLE file \"DIR/absent.tle\"."},
        BadSettings{"NoPlace", "TLE=stations.tle\n", kCbers,
                    "No pass predicted: DIR/conf.ini needs LATITUDE and LONGITUDE as well."}),
    [](const ::testing::TestParamInfo<BadSettings>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
