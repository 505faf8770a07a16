#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;

namespace quorvane::ui {

// Files dropped anywhere on the window open as one batch, as if chosen in the file dialog.
// Only drops made of local files are taken; text dropped on the frame dump stays text.
class FileDrop : public QObject {
  Q_OBJECT

 public:
  using OpenFunction = std::function<void(const QStringList& paths)>;
  FileDrop(QWidget& window, OpenFunction open);
  ~FileDrop() override;

  // The local files a drop carries, or nothing when it carries anything else.
  static QStringList DroppedFiles(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  OpenFunction open_;
};

}  // namespace quorvane::ui
