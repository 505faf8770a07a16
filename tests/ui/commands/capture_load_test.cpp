// Loading large and hostile captures in the window: the progress dialog and its Cancel, the
// bounded frame dump, oversized chunks in the status line, long batches from the command line
// and exports that would replace a capture.
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTimer>
#include <vector>

#include "capture/frame_intake.h"
#include "support/frame_builder.h"
#include "ui/batch/frame_dump_appender.h"
#include "ui/capture_fixtures.h"
#include "ui/commands/file_choice.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

// `count` chunks of `storedLength` bytes that are neither time tags nor telemetry frames: each
// is dumped and nothing is decoded.
Bytes OtherFrames(int count, int storedLength) {
  Bytes frame(static_cast<std::size_t>(storedLength) + 1, 0x41);
  const Bytes encoded = KissEncode(frame);
  Bytes bytes;
  bytes.reserve(encoded.size() * static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CaptureLoadTest : public WindowTest {
 protected:
  int ShortCount() const { return RecordCount(window->state(), FrameKind::Short); }
  int DumpLines() const { return Find<QPlainTextEdit>("Text5")->document()->blockCount(); }
};

TEST_F(CaptureLoadTest, LongLoadShowsProgressAndCancelKeepsWhatWasLoaded) {
  // Five records, then about 8 MB of other frames: several read blocks.
  const int otherFrames = 80000;
  const QString big = WriteCapture(captures, "big.kss",
                                   Joined({SmallCapture(5, 0), OtherFrames(otherFrames, 100)}));
  const QString after = WriteCapture(captures, "z-after.kss", SmallCapture(7, 0));
  loadProgressDelay = std::chrono::milliseconds(0);
  CreateWindow();

  QString progressLabel;
  int dialogWidth = 0;
  bool wasModal = false;
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    auto* dialog = window->findChild<QProgressDialog*>("LoadProgress");
    if (dialog == nullptr || !dialog->isVisible()) return;
    progressLabel = dialog->labelText();
    dialogWidth = dialog->width();
    wasModal = dialog->windowModality() == Qt::WindowModal;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) button->click();
    canceller.stop();
  });
  canceller.start(0);
  OpenThroughDialog({big, after});

  EXPECT_TRUE(progressLabel.startsWith("big.kss\n")) << progressLabel.toStdString();
  EXPECT_TRUE(progressLabel.contains(QRegularExpression(" of \\d+\\.\\d MB$")))
      << progressLabel.toStdString();
  EXPECT_TRUE(wasModal);
  // Wide enough for its title in a bold title-bar font half as large again, with its buttons.
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
  EXPECT_GE(dialogWidth, QFontMetrics(titleFont).horizontalAdvance("Open KISS File") + 3 * 32);
  // The batch ends at the cancelled file, quietly, with what it had loaded.
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(ShortCount(), 5);
  EXPECT_EQ(window->batch().InputPath(), big.toStdString());
  EXPECT_EQ(Text("Text4"), big + " - loading cancelled");
  EXPECT_EQ(Text("Text2"), "#1 / 5");
  EXPECT_GT(DumpLines(), 5);
  EXPECT_LT(DumpLines(), 5 + otherFrames);
  auto* dialog = window->findChild<QProgressDialog*>("LoadProgress");
  EXPECT_TRUE(dialog == nullptr || !dialog->isVisible());
}

TEST_F(CaptureLoadTest, QuickLoadShowsNoProgress) {
  const QString path =
      WriteCapture(captures, "pass.kss", Joined({SmallCapture(3, 0), OtherFrames(30000, 100)}));
  bool dialogSeen = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    dialogSeen = dialogSeen || window->findChild<QProgressDialog*>("LoadProgress") != nullptr;
  });
  watcher.start(0);
  loadProgressDelay = std::chrono::hours(1);
  CreateWindow();
  OpenThroughDialog({path});
  EXPECT_FALSE(dialogSeen);
  EXPECT_EQ(ShortCount(), 3);
  EXPECT_EQ(DumpLines(), 3 + 30000);
}

struct OversizedCase {
  int oversized;
  const char* statusSuffix;
};

class OversizedChunkTest : public CaptureLoadTest,
                           public ::testing::WithParamInterface<OversizedCase> {};

TEST_P(OversizedChunkTest, StatusLineCountsThemAndLoadingGoesOn) {
  Bytes capture = SmallCapture(2, 0);
  for (int k = 0; k < GetParam().oversized; ++k) {
    const Bytes piece = KissEncode(Bytes(70 * 1024, 0x41));
    capture.insert(capture.end(), piece.begin(), piece.end());
  }
  const Bytes more = SmallCapture(3, 0, 30);
  capture.insert(capture.end(), more.begin() + 1, more.end());
  const QString path = WriteCapture(captures, "pieces.kss", capture);
  OpenThroughDialog({path});

  EXPECT_EQ(Text("Text4"), path + GetParam().statusSuffix);
  EXPECT_EQ(ShortCount(), 5);
  EXPECT_EQ(DumpLines(), 5);
  EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    CaptureLoad, OversizedChunkTest,
    ::testing::Values(OversizedCase{0, ""},
                      OversizedCase{1, " - 1 chunk longer than 64 KiB skipped"},
                      OversizedCase{3, " - 3 chunks longer than 64 KiB skipped"}),
    [](const auto& info) { return std::to_string(info.param.oversized) + "Oversized"; });

TEST_F(CaptureLoadTest, HundredTwentyCapturesFromTheCommandLineLoad) {
  QStringList paths;
  for (int k = 0; k < 120; ++k) {
    paths.append(WriteCapture(
        captures, QString("capture-with-a-rather-long-name-%1.kss").arg(k, 3, 10, QChar('0')),
        SmallCapture(1, 0, k % 60, k % 200 + 1)));
  }
  ASSERT_TRUE(ui::ChoiceOverflowsBuffer(paths));
  window->OpenCaptureFiles(paths);

  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(Find<QListWidget>("List3")->count(), 120);
  ASSERT_EQ(ShortCount(), 120);
  EXPECT_EQ(window->batch().InputPath(), paths.last().toStdString());
  // Firmware versions mark the files: every file gave its record, in order.
  for (int position = 1; position <= 120; ++position) {
    EXPECT_EQ(RecordAt(window->state(), FrameKind::Short, position)->Values[0],
              (position - 1) % 200 + 1);
  }
}

// Replacing a capture of the batch, by name, by a hard link or through a symbolic link.
struct ReplacedCaptureCase {
  const char* name;
  QStringList batch;   // captures written and opened
  const char* output;  // the file that the command would write
  const char* linkTo;  // a capture that `output` is made a link to, or nullptr
  bool symbolic;
  bool csv;           // Write CSV File, else Write TLM File
  const char* named;  // the capture the message names
};

class ReplacedCaptureTest : public CaptureLoadTest,
                            public ::testing::WithParamInterface<ReplacedCaptureCase> {};

TEST_P(ReplacedCaptureTest, ExportIsRefusedAndNothingIsWritten) {
  const ReplacedCaptureCase& c = GetParam();
  QStringList paths;
  for (const QString& name : c.batch)
    paths.append(WriteCapture(captures, name, SmallCapture(1, 2)));
  const QString output = captures.filePath(c.output);
  if (c.linkTo != nullptr) {
    const QByteArray target = QFile::encodeName(captures.filePath(c.linkTo));
    const QByteArray link = QFile::encodeName(output);
    ASSERT_EQ(c.symbolic ? ::symlink(target.constData(), link.constData())
                         : ::link(target.constData(), link.constData()),
              0);
  }
  OpenThroughDialog(paths);
  const QString named = captures.filePath(c.named);
  const QByteArray before = ReadAll(named);
  Find<QLineEdit>("Text4")->clear();

  Trigger(c.csv ? "WriteCSVFile" : "WriteTLMFile");

  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains("\"" + named + "\"")) << messages.front().toStdString();
  EXPECT_EQ(ReadAll(named), before);
  EXPECT_TRUE(Text("Text4").isEmpty());
  EXPECT_TRUE(window->exports().CsvPath().empty());
  EXPECT_TRUE(window->exports().TlmPath().empty());
}

INSTANTIATE_TEST_SUITE_P(
    CaptureLoad, ReplacedCaptureTest,
    ::testing::Values(
        ReplacedCaptureCase{
            "CaptureNamedLikeTheTable", {"pass.csv"}, "pass.csv", nullptr, false, true, "pass.csv"},
        ReplacedCaptureCase{"CaptureNamedLikeTheReport",
                            {"pass.tlm"},
                            "pass.tlm",
                            nullptr,
                            false,
                            false,
                            "pass.tlm"},
        ReplacedCaptureCase{
            "EarlierCaptureOfTheBatch", {"a.kss", "a.csv"}, "a.csv", nullptr, false, true, "a.csv"},
        ReplacedCaptureCase{
            "HardLinkToACapture", {"c.kss", "d.kss"}, "d.csv", "c.kss", false, true, "c.kss"},
        ReplacedCaptureCase{
            "SymbolicLinkToACapture", {"c.kss", "d.kss"}, "d.tlm", "c.kss", true, false, "c.kss"}),
    [](const ::testing::TestParamInfo<ReplacedCaptureCase>& info) { return info.param.name; });

// A dump appender that hands its pieces to a dump box, as the dump view does.
ui::FrameDumpAppender AppenderInto(QPlainTextEdit& box, std::size_t lineLimit) {
  return ui::FrameDumpAppender([&box](const QString& lines) { box.appendPlainText(lines); },
                               lineLimit);
}

TEST(FrameDumpAppenderTest, StopsAtItsLimitWithOneNote) {
  QPlainTextEdit box;
  ui::FrameDumpAppender dump = AppenderInto(box, 3);
  // One-byte frames: frame k dumps as "001 | 0k ".
  const auto add = [&dump](std::uint8_t k) {
    const std::vector<std::uint8_t> frameBytes = {0, k};
    dump.AddFrame(frameBytes, 1);
  };
  add(1);
  add(2);
  dump.Flush();
  for (std::uint8_t k : {3, 4, 5}) add(k);
  dump.Flush();
  add(6);
  dump.Flush();

  QStringList lines;
  for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
    lines.append(block.text());
  EXPECT_EQ(lines, QStringList({"001 | 01 ", "001 | 02 ", "001 | 03 ", ui::FrameDumpLimitNote(3)}));
}

// Frames long enough that a block of them goes to the box in several pieces.
struct DumpPiecesCase {
  const char* name;
  int frames;
  std::size_t lineLimit;
};

class FrameDumpPiecesTest : public ::testing::TestWithParam<DumpPiecesCase> {};

TEST_P(FrameDumpPiecesTest, BoxHoldsEveryLineOnceInOrder) {
  const DumpPiecesCase& param = GetParam();
  QPlainTextEdit box;
  ui::FrameDumpAppender dump = AppenderInto(box, param.lineLimit);
  QStringList expected;
  std::vector<std::uint8_t> frameBytes(215);
  for (int k = 0; k < param.frames; ++k) {
    // Every frame differs, so a line repeated or lost at a piece boundary shows.
    for (std::size_t j = 1; j < frameBytes.size(); ++j) {
      frameBytes[j] = static_cast<std::uint8_t>(k * 31 + static_cast<int>(j));
    }
    const std::size_t length = k % 2 == 0 ? 214 : 97;
    dump.AddFrame(frameBytes, length);
    if (static_cast<std::size_t>(expected.size()) < param.lineLimit) {
      expected.append(QString::fromStdString(FormatDumpLine(frameBytes, length)));
    } else if (static_cast<std::size_t>(expected.size()) == param.lineLimit) {
      expected.append(ui::FrameDumpLimitNote(param.lineLimit));
    }
  }
  dump.Flush();

  EXPECT_EQ(box.toPlainText(), expected.join(QLatin1Char('\n')));
  EXPECT_EQ(dump.LinesShown(), static_cast<std::size_t>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    CaptureLoad, FrameDumpPiecesTest,
    ::testing::Values(DumpPiecesCase{"OnePiece", 3, ui::kFrameDumpLineLimit},
                      DumpPiecesCase{"ManyPieces", 400, ui::kFrameDumpLineLimit},
                      DumpPiecesCase{"LimitAfterSeveralPieces", 400, 250}),
    [](const ::testing::TestParamInfo<DumpPiecesCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvane::testing
