// "Write CSV File" and "Write TLM File": the status texts, the files byte for byte, the same
// bytes as the command-line decoder, and files that cannot be written.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>

#include "ui/capture_fixtures.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> Lines(const QByteArray& text) {
  // Checks that every line ends in CR LF. Splitting on LF leaves an empty piece after the final CR
  // LF, which is dropped, and then each line loses its CR. For example, "a\r\nb\r\n" splits into
  // "a\r", "b\r" and "", and comes back as "a" and "b".
  EXPECT_TRUE(text.endsWith("\r\n")) << "every line ends with CR LF";
  QList<QByteArray> lines = text.split('\n');
  lines.removeLast();
  for (QByteArray& line : lines) {
    EXPECT_TRUE(line.endsWith('\r'));
    line.chop(1);
  }
  return lines;
}

// The CSV line of a long record of the small capture: firmware 1, Position Y of k km, all
// else 0, with `mark` as the decimal mark.
QByteArray ExpectedCsvLine(int second, int positionY, char mark) {
  // Writes an integer with two zero decimals and a closing separator, so fixed(2) with '.' gives
  // "2.00;".
  const auto fixed = [mark](int value) { return QByteArray::number(value) + mark + "00;"; };
  // The seconds are a single digit after ":0", so this only fits seconds 0 to 9.
  QByteArray line = "2018-12-09 14:00:0" + QByteArray::number(second) + ";";
  // The first four channels are Firmware Version 1, Position flag 0, Position X 0 and Position Y.
  line += fixed(1) + fixed(0) + fixed(0) + fixed(positionY);
  // Channels 14 to 90 add 77 zero columns. With the time and the four above, that makes 82 fields,
  // each ending in ';', which is the count checked below.
  for (int channel = 14; channel <= 90; ++channel) line += fixed(0);
  return line;
}

class ExportCommandTest : public WindowTest {
 protected:
  // SmallCapture(1, 2) gives one short and two long records. The default name has two dots, so its
  // exports must keep "orbit.12".
  QString LoadSmallCapture(const QString& name = "orbit.12.kss") {
    const QString path = WriteCapture(captures, name, SmallCapture(1, 2));
    OpenThroughDialog({path});
    return path;
  }
  // Replaces only the text after the last dot, so "orbit.12.kss" becomes "orbit.12.csv".
  QString Sibling(const QString& capture, const QString& extension) const {
    return capture.left(capture.lastIndexOf('.')) + "." + extension;
  }
};

TEST_F(ExportCommandTest, BothExportsNeedACapture) {
  Trigger("WriteCSVFile");
  EXPECT_EQ(Text("Text4"), "no input file");
  // The status is cleared between the two commands, so the second check cannot pass on the text
  // the first one left.
  Find<QLineEdit>("Text4")->clear();
  Trigger("WriteTLMFile");
  EXPECT_EQ(Text("Text4"), "no input file");
  EXPECT_TRUE(window->exports().CsvPath().empty());
  EXPECT_TRUE(window->exports().TlmPath().empty());
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ExportCommandTest, CsvTableHoldsTheLongRecords) {
  const QString capture = LoadSmallCapture();
  Trigger("WriteCSVFile");

  const QString table = Sibling(capture, "csv");
  EXPECT_TRUE(table.endsWith("orbit.12.csv"));
  EXPECT_EQ(Text("Text4"), table + " has been written");
  EXPECT_EQ(window->exports().CsvPath(), table.toStdString());
  const QList<QByteArray> lines = Lines(ReadAll(table));
  // A header plus one line for each of the two long records.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("time;Firmware Version;Position flag;Position X;"));
  EXPECT_TRUE(lines[0].endsWith(";UHF Ant Release trial;Boom Release trial;"));
  // The header has as many separators as the data lines.
  for (const QByteArray& line : lines) EXPECT_EQ(line.count(';'), 82) << line.toStdString();
  EXPECT_EQ(lines[1], ExpectedCsvLine(1, 1, '.'));
  EXPECT_EQ(lines[2], ExpectedCsvLine(2, 2, '.'));
}

TEST_F(ExportCommandTest, CsvTableUsesTheLocalesDecimalMark) {
  // The mark is set before CreateWindow, so the window the test uses is the one built with a
  // comma.
  decimalMark = ',';
  CreateWindow();
  const QString capture = LoadSmallCapture();
  Trigger("WriteCSVFile");
  const QList<QByteArray> lines = Lines(ReadAll(Sibling(capture, "csv")));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], ExpectedCsvLine(1, 1, ','));
}

TEST_F(ExportCommandTest, ReportCopiesTheTextsOnScreen) {
  const QString capture = LoadSmallCapture();
  // Scroll to the second long record: the report follows the screen, not the tables.
  window->channels().Option1[13]->click();
  Find<QScrollBar>("HScroll1")->setValue(2);
  Trigger("WriteTLMFile");

  const QString report = Sibling(capture, "tlm");
  EXPECT_EQ(Text("Text4"), report + " has been written");
  const QList<QByteArray> lines = Lines(ReadAll(report));
  ASSERT_EQ(lines.size(), 94);
  EXPECT_EQ(lines[0], "Quorvane Telemetry Decoder");
  EXPECT_EQ(lines[1], QByteArray(54, '='));
  EXPECT_EQ(lines[2], "");
  const std::pair<int, QByteArray> expected[] = {
      {0, "Firmware Version  : 0 "},  // short slot 2 was never written
      {13, "Position Y        : 2 km"},  {10, "Firmware Version  : 1 "},
      {18, "Battery Mode      : 0 "},    {21, "Pow SW #1         : False "},
      {46, "est Gyro Bias Pitch: 0  "},  {60, "Sun/Eclipse       : ECL "},
      {66, "Operation Mode    : INIT "}, {89, "UHF Ant Release trial: 0 "},
      {35, "Solar Input Volt X: 0 mV"},
  };
  for (const auto& [channel, line] : expected) EXPECT_EQ(lines[3 + channel], line) << channel;
}

TEST_F(ExportCommandTest, WritingAgainReplacesTheFile) {
  const QString capture = LoadSmallCapture();
  Trigger("WriteCSVFile");
  // Removing the capture and opening the name for writing leaves an empty capture in its place.
  // Exporting it must truncate the table to its header, not keep the old rows.
  QFile::remove(capture);
  ASSERT_TRUE(QFile(capture).open(QIODevice::WriteOnly));  // an empty capture of that name
  OpenThroughDialog({capture});
  Trigger("WriteCSVFile");
  EXPECT_EQ(Lines(ReadAll(Sibling(capture, "csv"))).size(), 1) << "header alone, nothing kept";
}

TEST_F(ExportCommandTest, AFileThatCannotBeWrittenIsReportedAndNotClaimed) {
  // The capture's folder is removed after loading, so the export beside it has no folder to go
  // into.
  QDir(captures.path()).mkdir("gone");
  const QString capture = WriteCapture(captures, "gone/pass.kss", SmallCapture(1, 1));
  OpenThroughDialog({capture});
  QDir(captures.filePath("gone")).removeRecursively();

  for (const char* command : {"WriteCSVFile", "WriteTLMFile"}) {
    // Both lists are cleared on each pass, so the count of one applies to the current command
    // only.
    messages.clear();
    requests.clear();
    Trigger(command);
    // This failure comes as a request titled "Error", carrying the system's reason, and not as a
    // plain message.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].text.contains(captures.filePath("gone/pass.")));
    EXPECT_TRUE(requests[0].text.contains("No such file or directory"));
    EXPECT_EQ(requests[0].title, "Error");
    EXPECT_FALSE(Text("Text4").endsWith(" has been written"));
  }
  EXPECT_TRUE(window->exports().CsvPath().empty());
}

// When the place beside the capture refuses the file, a save dialog offers another, starting
// in the capture's folder; the export written there is the same file, and the status says so.
TEST_F(ExportCommandTest, ARefusedExportCanBeWrittenWhereTheUserChooses) {
  for (const char* command : {"WriteCSVFile", "WriteTLMFile"}) {
    const QString capture = LoadSmallCapture();
    const QString extension = command == std::string("WriteCSVFile") ? "csv" : "tlm";
    // A folder where the file would go: nothing can be written under that name.
    QDir(captures.path()).mkdir(QFileInfo(Sibling(capture, extension)).fileName());
    QDir(captures.path()).mkdir("elsewhere");
    // The path the test's save dialog answers with.
    savePath = captures.filePath("elsewhere/chosen." + extension);
    messages.clear();
    saveDialogFolders.clear();
    Trigger(command);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Cannot write")) << messages[0].toStdString();
    ASSERT_EQ(saveDialogFolders.size(), 1);
    // The save dialog opens in the capture's folder.
    EXPECT_EQ(saveDialogFolders[0], QFileInfo(capture).absolutePath());
    QFile written(savePath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().endsWith("\r\n"));
    EXPECT_EQ(Text("Text4"), savePath + " has been written");
  }
  // After both passes, the recorded CSV path is the chosen one, not the refused one.
  EXPECT_EQ(QString::fromStdString(window->exports().CsvPath()),
            captures.filePath("elsewhere/chosen.csv"));
}

TEST_F(ExportCommandTest, AReadOnlyFolderIsReported) {
  // Root can write into a folder without write permission, so the refusal would never happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const QString capture = LoadSmallCapture();
  QFile::setPermissions(captures.path(), QFile::ReadOwner | QFile::ExeOwner);
  Trigger("WriteCSVFile");
  // Permission is given back before any ASSERT can return early, so the temporary folder can still
  // be cleaned up.
  QFile::setPermissions(captures.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("Permission denied"));
  EXPECT_FALSE(QFile::exists(Sibling(capture, "csv")));
}

// The command-line decoder promises the window's bytes for the same batch and position.
struct SameBytesCase {
  const char* name;
  // Both captures get these counts, so the batch holds twice as many.
  int shortFrames, longFrames;  // of each of the two captures
  int position;
};

class SameBytesTest : public ExportCommandTest,
                      public ::testing::WithParamInterface<SameBytesCase> {};

TEST_P(SameBytesTest, CommandLineDecoderWritesTheWindowsFiles) {
  const SameBytesCase& c = GetParam();
  // The two captures differ in time offset (0 and 30) and firmware (7 and 9), so records from the
  // wrong file or in the wrong order change the bytes.
  const QString first =
      WriteCapture(captures, "a.kss", SmallCapture(c.shortFrames, c.longFrames, 0, 7));
  const QString second =
      WriteCapture(captures, "b.kss", SmallCapture(c.shortFrames, c.longFrames, 30, 9));
  OpenThroughDialog({first, second});
  // Position the record on screen through a long channel, whose count bounds the scroll bar.
  window->channels().Option1[12]->click();
  Find<QScrollBar>("HScroll1")->setValue(c.position);
  // The scroll bar clamps its value, so a position past its maximum would silently compare a
  // different record.
  ASSERT_EQ(Find<QScrollBar>("HScroll1")->value(), c.position);
  Trigger("WriteCSVFile");
  Trigger("WriteTLMFile");

  const QString csv = captures.filePath("cli.csv");
  const QString report = captures.filePath("cli.tlm");
  QProcess decoder;
  decoder.start(QUORVANE_DECODE_PATH, {"--csv", csv, "--report", report, "--record",
                                       QString::number(c.position), first, second});
  // Waits at most 30 seconds for the decoder.
  ASSERT_TRUE(decoder.waitForFinished(30000));
  EXPECT_EQ(decoder.exitCode(), 0) << decoder.readAllStandardError().toStdString();
  // The window writes its exports beside the batch's last capture, b.kss.
  EXPECT_EQ(ReadAll(csv), ReadAll(Sibling(second, "csv")));
  EXPECT_EQ(ReadAll(report), ReadAll(Sibling(second, "tlm")));
}

// In PastTheShortCount the batch holds 2 short and 6 long records. Position 5 is reachable only
// through the long channel, and it lies past the short count.
INSTANTIATE_TEST_SUITE_P(Batches, SameBytesTest,
                         ::testing::Values(SameBytesCase{"BothKinds", 3, 2, 2},
                                           SameBytesCase{"PastTheShortCount", 1, 3, 5},
                                           SameBytesCase{"LongFramesOnly", 0, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
