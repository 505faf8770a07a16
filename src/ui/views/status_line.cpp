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

void StatusLine::Show(const QString& text) {
  text_ = text;
  box_.setText(note_.isEmpty() ? text_ : text_ + "  |  " + note_);
}

void StatusLine::SetNote(const QString& note) {
  note_ = note;
  Show(text_);
}

void StatusLine::ShowLocal8Bit(const std::string& text) {
  Show(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace quorvane::ui
