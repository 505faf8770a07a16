// "Recent captures" in the File menu: the last eight batches, newest first, kept in the
// settings (here a scratch file), opened again as one batch; gone files remove their entry.
#include "ui/commands/recent_captures.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

#include "ui/capture_fixtures.h"
#include "ui/commands/window_settings.h"
#include "ui/live/receive_settings.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

// Each test starts from a fresh settings file, so the submenu begins empty.
class RecentCapturesTest : public WindowTest {
 protected:
  QMenu* Menu() const { return Find<QMenu>("RecentCaptures"); }
  QStringList MenuTexts() const {
    QStringList texts;
    for (QAction* action : Menu()->actions()) texts.append(action->text());
    return texts;
  }
  // Every capture has one short frame, so the number of long frames tells which batch is loaded.
  // For example, 2 plus 7 gives 9.
  QString Capture(const QString& name, int longFrames = 2) {
    return WriteCapture(captures, name, SmallCapture(1, longFrames));
  }
};

TEST_F(RecentCapturesTest, SubmenuStandsBetweenOpenAndExitAndStartsEmpty) {
  auto* file = Find<QMenu>("MnuFile");
  QStringList entries;
  for (QAction* action : file->actions()) entries.append(action->text());
  // The submenu sits after "Add to mission archive" and just before "Exit".
  EXPECT_EQ(entries, QStringList({"Open KISS File", "Receive from TNC...", "Stop receiving",
                                  "Add to mission archive", "Recent captures", "Exit"}));
  EXPECT_TRUE(MenuTexts().isEmpty());
  // While no batch is remembered, the submenu is disabled as well as empty.
  EXPECT_FALSE(Menu()->isEnabled());
}

TEST_F(RecentCapturesTest, OpenedBatchesAreListedNewestFirstAndKept) {
  const QString a = Capture("a.kss");
  const QString b = Capture("b.kss");
  const QString c = Capture("c.kss");
  OpenThroughDialog({c, a});
  window->OpenCaptureFiles({b});
  // The dialog choice {c, a} shows as "a.kss, c.kss": the names are sorted, without folders and
  // joined by ", ". The later single-file batch b goes above it.
  EXPECT_EQ(MenuTexts(), QStringList({"b.kss", "a.kss, c.kss"}));
  // Opening a listed batch again moves it up instead of listing it twice.
  OpenThroughDialog({a, c});
  EXPECT_EQ(MenuTexts(), QStringList({"a.kss, c.kss", "b.kss"}));
  EXPECT_TRUE(Menu()->isEnabled());

  // A new window reads the same settings.
  CreateWindow();
  EXPECT_EQ(MenuTexts(), QStringList({"a.kss, c.kss", "b.kss"}));
  // The window fixture keeps its settings.ini in programDirectory. Both batches are stored as one
  // list under RecentCaptures/batches.
  QSettings stored(programDirectory.filePath("settings.ini"), QSettings::IniFormat);
  EXPECT_EQ(stored.value("RecentCaptures/batches").toList().size(), 2);
}

// Ten one-file batches are opened. Only pass-10 down to pass-03 stay, eight entries, so pass-01
// and pass-02 have dropped off the end.
TEST_F(RecentCapturesTest, OnlyTheEightNewestStay) {
  QStringList paths;
  for (int k = 1; k <= 10; ++k) {
    // Two-digit names such as pass-03 keep the file names in the same order as they were opened.
    paths.append(Capture(QStringLiteral("pass-%1.kss").arg(k, 2, 10, QLatin1Char('0'))));
    window->OpenCaptureFiles({paths.back()});
  }
  const QStringList texts = MenuTexts();
  ASSERT_EQ(texts.size(), ui::RecentCaptures::kMaxBatches);
  EXPECT_EQ(texts.front(), "pass-10.kss");
  EXPECT_EQ(texts.back(), "pass-03.kss");
}

// After the steps below, entry 0 is {small} and entry 1 is the older {small, large} batch. Opening
// entry 1 loads 2 + 7 = 9 long frames, lists large first, moves the entry to the top and shows no
// dialog. The dialog count stays at 1, from the first open.
TEST_F(RecentCapturesTest, ChoosingAnEntryOpensItsBatchAsTheDialogWould) {
  const QString small = Capture("small.kss", 2);
  const QString large = Capture("large.kss", 7);
  OpenThroughDialog({small, large});
  window->OpenCaptureFiles({small});
  ASSERT_EQ(RecordCount(window->state(), FrameKind::Long), 2);

  Menu()->actions().at(1)->trigger();
  EXPECT_EQ(RecordCount(window->state(), FrameKind::Long), 9);
  auto* list = Find<QListWidget>("List3");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), large);  // sorted, as a dialog choice is
  EXPECT_EQ(MenuTexts().front(), "large.kss, small.kss");
  EXPECT_EQ(dialog->timesShown, 1);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RecentCapturesTest, AnEntryWhoseFilesAreGoneIsRemovedWithAMessage) {
  const QString kept = Capture("kept.kss");
  const QString gone = Capture("gone.kss");
  window->OpenCaptureFiles({kept});
  window->OpenCaptureFiles({gone, kept});
  const int longBefore = RecordCount(window->state(), FrameKind::Long);
  // The file is deleted after both batches are remembered, so entry 0, "gone.kss, kept.kss",
  // points at a missing file.
  ASSERT_TRUE(QFile::remove(gone));

  Menu()->actions().at(0)->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(gone));
  EXPECT_FALSE(messages[0].contains(kept));
  EXPECT_EQ(MenuTexts(), QStringList({"kept.kss"}));
  // The message names only the missing file, the broken entry is dropped, and nothing is loaded:
  // the long count is unchanged.
  EXPECT_EQ(RecordCount(window->state(), FrameKind::Long), longBefore);
}

// At most three file names are shown; the rest are counted, so five files give "and 2 more".
TEST(RecentCaptureEntryText, NamesUpToThreeFilesAndCountsTheRest) {
  EXPECT_EQ(ui::RecentCaptures::EntryText({"/p/one.kss"}), "one.kss");
  EXPECT_EQ(
      ui::RecentCaptures::EntryText({"/p/a.kss", "/p/b.kss", "/p/c.kss", "/p/d.kss", "/p/e.kss"}),
      "a.kss, b.kss, c.kss and 2 more");
  // "&" would mark an access key in a menu.
  EXPECT_EQ(ui::RecentCaptures::EntryText({"/p/R&D pass.kss"}), "R&&D pass.kss");
}

}  // namespace
}  // namespace quorvane::testing

namespace quorvane::testing {
namespace {

// What the window remembers lives in one file of the user's configuration folder, beside
// conf.ini: the recent batches and the reception dialog's answers alike.
TEST(WindowSettingsFile, RecentCapturesAndReceptionShareOneFileBesideConfIni) {
  const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           "/quorvane-decoder/settings.ini";
  // A leftover file from an earlier run is removed first, so it cannot make the checks below pass.
  QFile::remove(expected);
  ASSERT_EQ(ui::OpenWindowSettings({})->fileName(), expected);
  {
    QWidget parent;
    QMenu menu;
    ui::RecentCaptures recent(menu, {}, parent, [](const QStringList&) {}, {});
    recent.Remember({"/passes/a.kss"});
    ui::RememberReceiveSettings(*ui::OpenWindowSettings({}), {"tnc.local", 8100, "/passes"});
  }
  QSettings stored(expected, QSettings::IniFormat);
  const QStringList keys = stored.allKeys();
  // No key names are fixed here: any key holding the host is enough. The capture path may be
  // stored as a list or inside a string.
  EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const QString& key) {
    return stored.value(key).toString() == "tnc.local";
  })) << keys.join(", ").toStdString();
  EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const QString& key) {
    return stored.value(key).toStringList().contains("/passes/a.kss") ||
           stored.value(key).toString().contains("/passes/a.kss");
  })) << keys.join(", ").toStdString();
  // The file lies in the shared configuration folder, so it is removed again.
  QFile::remove(expected);
}

}  // namespace
}  // namespace quorvane::testing
