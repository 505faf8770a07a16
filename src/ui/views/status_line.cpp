/*
 * Keeps the status line box showing the latest text, followed by an optional note. Batch resets,
 * opened captures and loaded captures all end in Show. Show stores the text so that SetNote can
 * redraw it under a new note.
 */
#include "ui/views/status_line.h"

#include <QFile>
#include <QLineEdit>

#include "ui/batch/batch_model.h"
#include "ui/views/load_status_line.h"

namespace quorvane::ui {

StatusLine::StatusLine(BatchModel& batch, QLineEdit& box, QObject* parent)
    : QObject(parent), batch_(batch), box_(box) {
  connect(&batch, &BatchModel::batchReset, this, [this] { Show(LoadedBatchText()); });
  connect(&batch, &BatchModel::captureOpened, this, &StatusLine::Show);
  connect(&batch, &BatchModel::captureLoaded, this,
          [this](const QString& path, const LoadOutcome& outcome) {
            QString line = LoadStatusLine(path, outcome);
            // A batch whose first capture gave nothing holds nothing.
            if (batch_.InputPath().empty()) line += QStringLiteral(" - ") + LoadedBatchText();
            Show(line);
          });
}

QString StatusLine::LoadedBatchText() const {
  const std::string& input = batch_.InputPath();
  if (input.empty()) return QStringLiteral("no batch loaded");
  return QStringLiteral("showing ") + QFile::decodeName(QByteArray::fromStdString(input));
}

void StatusLine::ShowFailure(const QString& reason) {
  QString text = reason;
  // One trailing full stop is dropped so the batch text can follow. For example, "Bad file."
  // becomes "Bad file - no batch loaded".
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  Show(text + QStringLiteral(" - ") + LoadedBatchText());
}

void StatusLine::Show(const QString& text) {
  text_ = text;
  // A note follows after a bar set between double spaces; with no note, the text stands alone.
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
