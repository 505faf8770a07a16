/*
 * Refills the list from the batch's captures whenever they change, decoding each path with the
 * file-name encoding. The batch and the list must outlive this object.
 */
#include "ui/views/capture_list_view.h"

#include <QFile>
#include <QListWidget>

#include "ui/batch/batch_model.h"

namespace quorvane::ui {

CaptureListView::CaptureListView(BatchModel& batch, QListWidget& list, QObject* parent)
    : QObject(parent) {
  connect(&batch, &BatchModel::capturesChanged, this, [&batch, &list] {
    list.clear();
    for (const std::string& capture : batch.Captures()) {
      list.addItem(QFile::decodeName(QByteArray::fromStdString(capture)));
    }
  });
}

}  // namespace quorvane::ui
