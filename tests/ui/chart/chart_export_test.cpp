// The chart's context menu: PNG and SVG files of the chart, and the chart on the clipboard.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTimer>

#include "ui/capture_fixtures.h"
#include "ui/chart/chart_fixture.h"

namespace quorvane::testing {
namespace {

// Every test starts with the long table holding 30 records and channel 13 selected, so a chart is
// drawn before any menu action runs; a test sets savePath before triggering a save to answer its
// dialog, and leaving it empty cancels the save, as the cancel tests rely on.
class ChartExportTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    FillTable(FrameKind::Long, 30);
    Select(13);
  }
  // Looks the action up among the chart's children by object name; if no child has that name, the
  // result is null and the test crashes at trigger().
  QAction* Action(const char* name) const { return Chart().findChild<QAction*>(name); }
  // An unreadable or missing file gives an empty array, so a save that wrote nothing fails the
  // following load or prefix check instead of throwing.
  QByteArray Read(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(ChartExportTest, RightClickOffersSaveAndCopy) {
  QStringList offered;
  // A zero-delay timer fires only once the event loop runs, which happens inside the menu's own
  // loop while it is open; the lambda records the offered texts and closes the menu so the menu's
  // loop returns. If no popup is active, nothing is recorded and the comparison below fails.
  QTimer::singleShot(0, [&offered] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) offered.append(action->text());
    menu->close();
  });
  // A right press; the window system layer turns it into a menu request for the control
  // under the pointer, which QTest's widget events skip, so that request is sent as well.
  const QPoint at = PointOfRow(10);
  QTest::mousePress(Viewport(), Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, Viewport()->mapToGlobal(at));
  QApplication::sendEvent(Viewport(), &request);
  QTest::mouseRelease(Viewport(), Qt::RightButton, {}, at);
  // The two save entries end in an ellipsis character, hence the UTF-8 literals; the order of the
  // three entries is part of the check.
  EXPECT_EQ(offered, QStringList({QString::fromUtf8("Save chart as PNG…"),
                                  QString::fromUtf8("Save chart as SVG…"), "Copy chart"}));
}

TEST_F(ChartExportTest, PngIsThePictureOfTheChart) {
  savePath = captures.filePath("chart.png");
  Action("SaveChartPng")->trigger();
  QImage picture;
  // Stops here if the bytes are not a PNG, so the comparisons below never run on a null image.
  ASSERT_TRUE(picture.loadFromData(Read(savePath), "PNG"));
  EXPECT_EQ(picture.size(), Chart().size());
  // The grabbed chart is converted to the saved image's pixel format first, so both sides are
  // compared in the same format.
  EXPECT_EQ(picture, Chart().grab().toImage().convertToFormat(picture.format()));
  // messages collects the errors the window reports; a good save reports none.
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ChartExportTest, SvgIsADrawingOfTheChartsSizeWithItsTexts) {
  savePath = captures.filePath("chart.svg");
  Action("SaveChartSvg")->trigger();
  const QByteArray drawing = Read(savePath);
  ASSERT_TRUE(drawing.startsWith("<?xml"));
  // The drawing's viewBox must match the viewport size, so a 600 by 400 viewport gives viewBox="0
  // 0 600 400".
  const QSize size = Chart().viewport()->size();
  EXPECT_TRUE(drawing.contains(
      QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(size.width()).arg(size.height()).toUtf8()));
  // Texts stay texts: the row labels can be found in it.
  EXPECT_TRUE(drawing.contains(">12:00:01</text>"));
  // Besides the first row's label, at least ten text elements must be present.
  EXPECT_GE(drawing.count("<text"), 10);
  EXPECT_TRUE(drawing.trimmed().endsWith("</svg>"));
}

// name becomes the test's name suffix, action is the object name of the save action, answer is
// what the dialog returns, and written is the one file expected in the capture directory
// afterwards.
struct SaveCase {
  const char* name;
  const char* action;
  const char* answer;  // relative to the capture directory; empty: cancelled
  const char* written;
};

class SavePathTest : public ChartExportTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavePathTest, ChosenNameGetsItsKindsExtensionWhenItHasNone) {
  const SaveCase& save = GetParam();
  // An empty answer leaves savePath null, which cancels the dialog; any other answer becomes a
  // path inside the capture directory.
  savePath = *save.answer != 0 ? captures.filePath(save.answer) : QString();
  Action(save.action)->trigger();
  // The file list must be exactly the expected name, so a file saved under the typed name as well
  // as the extended one would also fail.
  EXPECT_EQ(QDir(captures.path()).entryList(QDir::Files), QStringList(save.written));
  EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    ChartExport, SavePathTest,
    ::testing::Values(SaveCase{"PngWithoutExtension", "SaveChartPng", "pass", "pass.png"},
                      SaveCase{"SvgWithoutExtension", "SaveChartSvg", "pass", "pass.svg"},
                      SaveCase{"OtherExtensionKept", "SaveChartPng", "pass.img", "pass.img"}),
    [](const auto& info) { return std::string(info.param.name); });

// Save dialogs start where the window's other files go: beside the capture loaded last.
TEST_F(ChartExportTest, SaveDialogsStartBesideTheCapture) {
  Action("SaveChartPng")->trigger();  // cancelled: no answer is set
  ASSERT_EQ(saveDialogFolders.size(), 1);
  // Before any capture is loaded, the first dialog gets an empty start folder.
  EXPECT_EQ(saveDialogFolders[0], QString()) << "without a capture the dialog decides";
  QDir(captures.path()).mkdir("passes");
  // The capture goes into a subfolder so its folder differs from the capture directory itself.
  const QString capture = WriteCapture(captures, "passes/pass.kss", SmallCapture(4, 25));
  OpenThroughDialog({capture});
  Action("SaveChartSvg")->trigger();
  ASSERT_EQ(saveDialogFolders.size(), 2);
  // The second dialog starts in the folder that holds the capture just opened.
  EXPECT_EQ(saveDialogFolders[1], QFileInfo(capture).absolutePath());
}

TEST_F(ChartExportTest, CancelWritesNothing) {
  Action("SaveChartSvg")->trigger();
  Action("SaveChartPng")->trigger();
  // No answer is set, so both dialogs are cancelled and the capture directory must stay without
  // files.
  EXPECT_TRUE(QDir(captures.path()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ChartExportTest, AFolderThatIsNotThereIsReported) {
  // The folder "missing" is never created, so the save has to fail and be reported.
  savePath = captures.filePath("missing/chart.png");
  Action("SaveChartPng")->trigger();
  ASSERT_EQ(messages.size(), 1);
  // The single message must begin with the full path that was asked for.
  EXPECT_TRUE(messages[0].startsWith("The chart could not be saved as " + savePath));
}

TEST_F(ChartExportTest, CopyPutsThePictureOnTheClipboard) {
  // Clearing first keeps an image left by an earlier test from passing the checks.
  QGuiApplication::clipboard()->clear();
  Action("CopyChart")->trigger();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), Chart().size());
  EXPECT_FALSE(copied.isNull());
}

}  // namespace
}  // namespace quorvane::testing
