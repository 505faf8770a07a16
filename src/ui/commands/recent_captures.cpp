/*
 * Keeps the recently opened batches in a settings file and mirrors them as actions of a submenu.
 * Remember sorts a batch's paths, moves it to the front and trims the list; Store writes and syncs
 * the settings, then rebuilds the menu, so the menu always follows the last stored list. Choosing
 * an entry reads the list again and uses the entry's index. If any of its files is missing, the
 * whole entry is dropped and the user is told; otherwise the open function gets the batch.
 */
#include "ui/commands/recent_captures.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "ui/commands/window_settings.h"

namespace quorvane::ui {
namespace {

const char* const kBatchesKey = "RecentCaptures/batches";
constexpr int kNamesShown = 3;

}  // namespace

RecentCaptures::RecentCaptures(QMenu& menu, const QString& settingsFile, QWidget& parent,
                               OpenFunction open, MessageBoxFunction showMessage)
    : QObject(&parent),
      menu_(menu),
      settings_(OpenWindowSettings(settingsFile)),
      parent_(parent),
      open_(std::move(open)),
      showMessage_(std::move(showMessage)) {
  RebuildMenu();
}

RecentCaptures::~RecentCaptures() = default;

QList<QStringList> RecentCaptures::batches() const {
  QList<QStringList> result;
  for (const QVariant& entry : settings_->value(kBatchesKey).toList()) {
    const QStringList batch = entry.toStringList();
    // Empty entries are skipped and at most kMaxBatches are returned, even when the settings file
    // holds more.
    if (!batch.isEmpty() && result.size() < kMaxBatches) result.append(batch);
  }
  return result;
}

void RecentCaptures::Store(const QList<QStringList>& batches) {
  QVariantList entries;
  for (const QStringList& batch : batches) entries.append(batch);
  settings_->setValue(kBatchesKey, entries);
  settings_->sync();
  RebuildMenu();
}

void RecentCaptures::Remember(const QStringList& batch) {
  if (batch.isEmpty()) return;
  // Sorting makes the same files in another order one batch, so removeAll finds it: {b, a} and {a,
  // b} are both stored as {a, b}.
  QStringList sorted = batch;
  sorted.sort();
  QList<QStringList> list = batches();
  list.removeAll(sorted);
  list.prepend(sorted);
  while (list.size() > kMaxBatches) list.removeLast();
  Store(list);
}

void RecentCaptures::OpenEntry(int index) {
  QList<QStringList> list = batches();
  // An index outside the current list does nothing.
  if (index < 0 || index >= list.size()) return;
  const QStringList batch = list[index];
  QStringList gone;
  for (const QString& path : batch) {
    if (!QFileInfo(path).isFile()) gone.append(path);
  }
  // A single missing file drops the whole entry and opens nothing, not even the files that remain.
  if (!gone.isEmpty()) {
    list.removeAt(index);
    Store(list);
    showMessage_(&parent_, {QStringLiteral("These capture files are gone, so the entry was "
                                           "removed from the recent captures:\n") +
                            gone.join(QLatin1Char('\n'))});
    return;
  }
  open_(batch);
}

QString RecentCaptures::EntryText(const QStringList& batch) {
  QStringList names;
  for (const QString& path : batch.mid(0, kNamesShown)) names.append(QFileInfo(path).fileName());
  QString text = names.join(QStringLiteral(", "));
  // With five files the text is the first three names followed by " and 2 more".
  if (batch.size() > kNamesShown)
    text += QStringLiteral(" and %1 more").arg(batch.size() - kNamesShown);
  // A menu text takes "&" for an access key.
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void RecentCaptures::RebuildMenu() {
  // An entry's action may be the one whose signal is running: delete it afterwards.
  for (QAction* old : menu_.actions()) {
    menu_.removeAction(old);
    old->deleteLater();
  }
  const QList<QStringList> list = batches();
  for (int index = 0; index < list.size(); ++index) {
    auto* action = new QAction(EntryText(list[index]), &menu_);
    menu_.addAction(action);
    action->setToolTip(list[index].join(QLatin1Char('\n')));
    // The index is captured by value; it stays valid because every Store rebuilds the menu.
    connect(action, &QAction::triggered, this, [this, index] { OpenEntry(index); });
  }
  menu_.setToolTipsVisible(true);
  // An empty list leaves the submenu disabled.
  menu_.setEnabled(!list.isEmpty());
}

}  // namespace quorvane::ui
