#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>

#include "ui/batch/batch_model.h"
#include "capture/capture_loader.h"
#include "ui/commands/capture_file_dialog.h"
#include "ui/views/dump_view.h"
#include "ui/commands/capture_load_progress.h"
#include "ui/commands/file_choice.h"
#include "ui/batch/load_status_line.h"
#include "ui/main_window.h"
#include "ui/commands/recent_captures.h"

namespace quorvane::ui {
namespace {
constexpr int kChannelShownAfterLoad = 5;
}  // namespace

void MainWindow::MenuFileOpen_Click() {
  ResetForNewBatch();
  const QStringList chosen = seams_.fileDialog->ChooseCaptureFiles(this);
  // The limit belongs to the dialog's text buffer; captures named on the command line have
  // no such buffer.
  if (ChoiceOverflowsBuffer(chosen)) {
    seams_.showMessage(this, {QStringLiteral("Es wurden zu viele Dateien ausgewählt!")});
    return;
  }
  RunChosenBatch(chosen);
}

void MainWindow::OpenCaptureFiles(const QStringList& paths) {
  QStringList absolutePaths;
  for (const QString& path : paths) absolutePaths.append(QFileInfo(path).absoluteFilePath());
  ResetForNewBatch();
  RunChosenBatch(absolutePaths);
}

void MainWindow::ResetForNewBatch() {
  // The tables are emptied through their counters; their slots keep what they held.
  batch_->StartNewBatch();
}

void MainWindow::ClearValueBoxes() {
  InitChannelTexts(grid_);
  for (QLineEdit* box : grid_.Text1) box->clear();
}

void MainWindow::RunChosenBatch(const QStringList& chosen) {
  // An empty choice is a cancel: the previous batch, if any, is loaded again.
  if (!chosen.isEmpty()) {
    List3->clear();
    List3->addItems(chosen);
    recent_->Remember(chosen);
  }
  LoadBatchFromList();
}

void MainWindow::LoadBatchFromList() {
  // The list is sorted, so the files load in the order of their full paths.
  QStringList batch;
  for (int row = 0; row < List3->count(); ++row) batch.append(List3->item(row)->text());

  CaptureLoadProgress progress(*this, seams_.loadProgressDelay);
  for (const QString& path : batch) {
    state_.InputPath = QFile::encodeName(path).toStdString();
    status_.Text4->setText(path);
    // One pass of the event loop lets the window show which file is being read.
    QCoreApplication::processEvents();

    CaptureFileLoad load(state_, state_.InputPath, batch_->Hooks());
    // Block by block, so the window paints, shows progress and can cancel; the block's dump
    // lines are appended in one piece.
    while (load.Step()) {
      batch_->FlushDump();
      if (!progress.Report(path, load.BytesRead(), load.TotalBytes())) load.Cancel();
    }
    const LoadOutcome outcome = load.Finish();
    batch_->FlushDump();

    HandOverAfterLoad();
    status_.Text4->setText(LoadStatusLine(path, outcome));
    // A cancel ends the batch as a failed file does, without a message: the user chose it.
    if (!outcome.ok() && outcome.status != LoadStatus::Cancelled) {
      // The batch ends here; what was loaded stays.
      seams_.showMessage(this, {QString::fromStdString(DescribeLoadFailure(outcome))});
    }
    if (!outcome.ok()) return;
  }
}

void MainWindow::HandOverAfterLoad() {
  unsetCursor();
  ShowDumpFromStart(*Text5);
  Option1_Click(kChannelShownAfterLoad);
  // Switching the selector on runs the selection handler once more when it was off.
  grid_.Option1[kChannelShownAfterLoad]->setChecked(true);
  HScroll1_Change();
}

}  // namespace quorvane::ui
