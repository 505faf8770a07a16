#include "ui/file_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

namespace quorvane::ui {

FileDrop::FileDrop(QWidget& window, OpenFunction open)
    : QObject(&window), window_(window), open_(std::move(open)) {
  window_.setAcceptDrops(true);
  // The controls under the pointer, not the window, receive drops; watch them all.
  qApp->installEventFilter(this);
}

FileDrop::~FileDrop() { qApp->removeEventFilter(this); }

QStringList FileDrop::DroppedFiles(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) return {};
    paths.append(url.toLocalFile());
  }
  return paths;
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (target == nullptr || target->window() != &window_) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QStringList paths = DroppedFiles(drop->mimeData());
  if (paths.isEmpty()) return false;
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    // The source of the drag waits for the drop to end; the batch runs after that.
    QTimer::singleShot(0, this, [this, paths] { open_(paths); });
  }
  return true;
}

}  // namespace quorvane::ui
