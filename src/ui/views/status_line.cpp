#include "ui/views/status_line.h"

#include <QLineEdit>

#include "ui/batch/batch_model.h"
#include "ui/views/load_status_line.h"

namespace quorvane::ui {

StatusLine::StatusLine(BatchModel& batch, QLineEdit& box, QObject* parent)
    : QObject(parent), box_(box) {
  connect(&batch, &BatchModel::captureOpened, this, &StatusLine::Show);
  connect(&batch, &BatchModel::captureLoaded, this,
          [this](const QString& path, const LoadOutcome& outcome) {
            Show(LoadStatusLine(path, outcome));
          });
}

void StatusLine::Show(const QString& text) { box_.setText(text); }

void StatusLine::ShowLocal8Bit(const std::string& text) {
  Show(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace quorvane::ui
