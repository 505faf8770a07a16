#pragma once

#include <QStringList>

class QWidget;

namespace quorvane::ui {

// The file-open dialog behind an interface: the open command only needs the chosen full
// paths, or an empty list when the user cancelled.
class CaptureFileDialog {
 public:
  virtual ~CaptureFileDialog() = default;
  virtual QStringList ChooseCaptureFiles(QWidget* parent) = 0;
};

// The platform dialog: several files may be chosen, KISS captures offered first.
class QtCaptureFileDialog : public CaptureFileDialog {
 public:
  QStringList ChooseCaptureFiles(QWidget* parent) override;
};

}  // namespace quorvane::ui
