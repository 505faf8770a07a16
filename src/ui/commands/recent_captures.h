#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "ui/widgets/message_box.h"

class QMenu;
class QSettings;
class QWidget;

namespace quorvane::ui {

// The "Recent captures" submenu: the last batches opened, newest first, kept in the user's
// settings. Choosing one opens its files again as one batch; an entry whose files are gone is
// removed and the user is told which ones.
class RecentCaptures : public QObject {
  Q_OBJECT

 public:
  using OpenFunction = std::function<void(const QStringList& paths)>;

  static constexpr int kMaxBatches = 8;

  // `settingsFile` empty: the user's own settings; otherwise an INI file of that name.
  RecentCaptures(QMenu& menu, const QString& settingsFile, QWidget& parent, OpenFunction open,
                 MessageBoxFunction showMessage);
  ~RecentCaptures() override;

  // Puts a batch in front; the same batch again moves up instead of being listed twice.
  void Remember(const QStringList& batch);
  QList<QStringList> batches() const;
  // Opens entry `index` (0 newest) as the menu does.
  void OpenEntry(int index);

  // The menu text of a batch: its file names.
  static QString EntryText(const QStringList& batch);

 private:
  void Store(const QList<QStringList>& batches);
  void RebuildMenu();

  QMenu& menu_;
  std::unique_ptr<QSettings> settings_;
  QWidget& parent_;
  OpenFunction open_;
  MessageBoxFunction showMessage_;
};

}  // namespace quorvane::ui
