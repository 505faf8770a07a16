#pragma once

#include <QObject>
#include <QString>
#include <string>

class QLineEdit;

namespace quorvane::ui {

class BatchModel;

// The status line (Text4): the file of the batch being loaded and how its load went; the
// commands write their own results into it.
class StatusLine : public QObject {
  Q_OBJECT

 public:
  StatusLine(BatchModel& batch, QLineEdit& box, QObject* parent);

  void Show(const QString& text);
  // Why a command failed, followed by what the window shows after it: the batch that stayed or
  // none.
  void ShowFailure(const QString& reason);
  // A text in the local 8-bit encoding, as paths are.
  void ShowLocal8Bit(const std::string& text);
  // A note that stays after whatever is shown (the unacknowledged alarms); empty: none.
  void SetNote(const QString& note);

 private:
  // What the window shows: the file the batch on screen is named after, or that it holds none.
  QString LoadedBatchText() const;

  const BatchModel& batch_;
  QLineEdit& box_;
  QString text_;
  QString note_;
};

}  // namespace quorvane::ui
