// Capture files dropped on the window open as one batch, as if chosen in the dialog.
#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QUrl>

#include "ui/capture_fixtures.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

// Drops are simulated by sending Qt's drag events directly, not by moving a real mouse.
class FileDropTest : public WindowTest {
 protected:
  // Drags `data` over `target` and drops it there; true when the drop was taken.
  bool DragAndDrop(QWidget* target, const QMimeData& data) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a drop is sent only after the enter event has been accepted. A refused
    // enter means the drop was not taken.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // processEvents lets any work the drop queued run before the caller checks the window.
    QApplication::processEvents();
    return drop.isAccepted();
  }
  // The caller owns the returned QMimeData; each call site holds it in a unique_ptr.
  static QMimeData* Files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
  }
  QStringList Listed() const {
    QStringList items;
    auto* list = Find<QListWidget>("List3");
    for (int row = 0; row < list->count(); ++row) items.append(list->item(row)->text());
    return items;
  }
};

// The parameter is the object name of the widget the files are dropped on.
class DropTargetTest : public FileDropTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DropTargetTest, TwoDroppedFilesLoadAsOneSortedBatch) {
  const QString second = WriteCapture(captures, "pass-b.kss", SmallCapture(2, 3));
  const QString first = WriteCapture(captures, "pass-a.kss", SmallCapture(1, 4));
  std::unique_ptr<QMimeData> data(Files({second, first}));
  // When the window's own object name matches, the window itself is used; any other name is looked
  // up with Find.
  QWidget* target = window->objectName() == GetParam() ? window.get() : Find<QWidget>(GetParam());
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(DragAndDrop(target, *data));
  // pass-b is dropped first but pass-a is listed first, because the batch is sorted. Counts add
  // across files: 1 + 2 = 3 short and 4 + 3 = 7 long. The status line names pass-b, the last file
  // loaded.
  EXPECT_EQ(Listed(), QStringList({first, second}));
  EXPECT_EQ(RecordCount(window->state(), FrameKind::Short), 3);
  EXPECT_EQ(RecordCount(window->state(), FrameKind::Long), 7);
  EXPECT_EQ(Text("Text4"), second);
  // The dialog is never shown for a drop.
  EXPECT_EQ(dialog->timesShown, 0);
  EXPECT_TRUE(messages.isEmpty());
}

// The window itself, a read-only value box, and the editable dump that takes text drops.
INSTANTIATE_TEST_SUITE_P(FileDrop, DropTargetTest,
                         ::testing::Values("Form1", "Text1_3", "Text5", "MSChart1"),
                         [](const auto& info) { return std::string(info.param); });

// Plain text, a local folder and a URL that is not local are each refused, and nothing is listed.
TEST_F(FileDropTest, DropsOfTextOrFoldersAreNotTaken) {
  QMimeData text;
  text.setText("not a file");
  EXPECT_FALSE(DragAndDrop(window.get(), text));
  std::unique_ptr<QMimeData> folder(Files({captures.path()}));
  EXPECT_FALSE(DragAndDrop(window.get(), *folder));
  std::unique_ptr<QMimeData> web(new QMimeData);
  web->setUrls({QUrl("https://example.org/pass.kss")});
  EXPECT_FALSE(DragAndDrop(window.get(), *web));
  EXPECT_EQ(Find<QListWidget>("List3")->count(), 0);
}

// Two loads in a row check that the second does not inherit the first one's cursor or scroll
// position. 30 short and 40 long frames give more dump lines than fit, which the scroll-bar
// maximum confirms.
TEST_F(FileDropTest, AfterALoadTheDumpShowsItsFirstLineFromItsStart) {
  auto* dump = Find<QPlainTextEdit>("Text5");
  Find<QTabWidget>("SSTab1")->setCurrentIndex(2);
  for (int load = 0; load < 2; ++load) {
    std::unique_ptr<QMimeData> data(Files(
        {WriteCapture(captures, QStringLiteral("pass-%1.kss").arg(load), SmallCapture(30, 40))}));
    ASSERT_TRUE(DragAndDrop(window.get(), *data));
    QApplication::processEvents();
    EXPECT_EQ(dump->textCursor().position(), 0);
    EXPECT_EQ(dump->verticalScrollBar()->value(), 0);
    EXPECT_EQ(dump->horizontalScrollBar()->value(), 0);
    EXPECT_GT(dump->verticalScrollBar()->maximum(), 0);  // there is more below
    // The character at the top-left corner is position 0, so the first line shows from its start.
    EXPECT_EQ(dump->cursorForPosition(QPoint(0, 0)).position(), 0);
  }
}

}  // namespace
}  // namespace quorvane::testing
