#include "ui/commands/open_command.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>

#include "ui/batch/batch_model.h"
#include "ui/commands/capture_file_dialog.h"
#include "ui/commands/capture_load_progress.h"
#include "ui/commands/file_choice.h"
#include "ui/commands/recent_captures.h"
#include "ui/commands/window_seams.h"

namespace quorvane::ui {

OpenCommand::OpenCommand(BatchModel& batch, const WindowSeams& seams, QWidget& window,
                         QMenu& recentMenu, QObject* parent)
    : QObject(parent), batch_(batch), seams_(seams), window_(window) {
  recent_ = new RecentCaptures(
      recentMenu, seams_.settingsFile, window_,
      [this](const QStringList& paths) { OpenCaptureFiles(paths); }, seams_.showMessage);
}

void OpenCommand::MenuFileOpen_Click() {
  batch_.StartNewBatch();
  const QStringList chosen = seams_.fileDialog->ChooseCaptureFiles(&window_);
  // The limit belongs to the dialog's text buffer; captures named on the command line have
  // no such buffer.
  if (ChoiceOverflowsBuffer(chosen)) {
    // The batch was emptied before the dialog: none is loaded now, and none is listed.
    batch_.SetCaptures({});
    batch_.Stop();
    seams_.showMessage(&window_, {QStringLiteral("Es wurden zu viele Dateien ausgewählt!")});
    return;
  }
  RunChosenBatch(chosen);
}

void OpenCommand::OpenCaptureFiles(const QStringList& paths) {
  QStringList absolutePaths;
  for (const QString& path : paths) absolutePaths.append(QFileInfo(path).absoluteFilePath());
  batch_.StartNewBatch();
  RunChosenBatch(absolutePaths);
}

void OpenCommand::RunChosenBatch(const QStringList& chosen) {
  // An empty choice is a cancel: the previous batch, if any, is loaded again.
  if (!chosen.isEmpty()) {
    // The files load in the order of their full paths, as the sorted list box shows them.
    QStringList sorted = chosen;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> captures;
    for (const QString& path : sorted) captures.push_back(QFile::encodeName(path).toStdString());
    batch_.SetCaptures(std::move(captures));
    recent_->Remember(chosen);
  }
  LoadBatch();
}

void OpenCommand::LoadBatch() {
  BatchSession& session = batch_.session();
  CaptureLoadProgress progress(window_, seams_.loadProgressDelay);
  while (session.NextCapture()) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(session.CurrentPath()));
    batch_.CaptureOpened(path);
    // One pass of the event loop lets the window show which file is being read.
    QCoreApplication::processEvents();

    // Block by block, so the window paints, shows progress and can cancel; the block's dump
    // lines are appended in one piece.
    while (session.Step()) {
      batch_.FlushDump();
      CaptureFileLoad& load = session.CurrentLoad();
      if (!progress.Report(path, load.BytesRead(), load.TotalBytes())) load.Cancel();
    }
    const LoadOutcome outcome = session.FinishCapture();
    window_.unsetCursor();
    batch_.CaptureLoaded(path, outcome);
    // A cancel ends the batch as a failed file does, without a message: the user chose it.
    if (!outcome.ok() && outcome.status != LoadStatus::Cancelled) {
      // The batch ends here; what was loaded stays.
      seams_.showMessage(&window_, {QString::fromStdString(DescribeLoadFailure(outcome))});
    }
  }
  batch_.Stop();
}

}  // namespace quorvane::ui
