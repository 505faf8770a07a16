#pragma once

#include <QObject>

class QListWidget;

namespace quorvane::ui {

class BatchModel;

// The hidden list box (List3) that names the batch's captures, sorted; nothing reads it back.
class CaptureListView : public QObject {
  Q_OBJECT

 public:
  CaptureListView(BatchModel& batch, QListWidget& list, QObject* parent);
};

}  // namespace quorvane::ui
