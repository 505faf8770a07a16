#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>

#include "capture/capture_loader.h"
#include "capture_file_dialog.h"
#include "file_choice.h"
#include "main_window.h"

namespace quorvane::ui {
namespace {
constexpr int kChannelShownAfterLoad = 5;
}  // namespace

void MainWindow::MenuFileOpen_Click() {
  ResetForNewBatch();
  RunChosenBatch(seams_.fileDialog->ChooseCaptureFiles(this));
}

void MainWindow::OpenCaptureFiles(const QStringList& paths) {
  QStringList absolutePaths;
  for (const QString& path : paths) absolutePaths.append(QFileInfo(path).absoluteFilePath());
  ResetForNewBatch();
  RunChosenBatch(absolutePaths);
}

void MainWindow::ResetForNewBatch() {
  InitChannelTexts(grid_);
  for (QLineEdit* box : grid_.Text1) box->clear();
  // The tables are emptied through their counters; their slots keep what they held.
  StartBatch(state_);
}

void MainWindow::RunChosenBatch(const QStringList& chosen) {
  // An empty choice is a cancel: the previous batch, if any, is loaded again.
  if (!chosen.isEmpty()) {
    if (ChoiceOverflowsBuffer(chosen)) {
      seams_.showMessage(this, {QStringLiteral("Es wurden zu viele Dateien ausgewählt!")});
      return;
    }
    List3->clear();
    List3->addItems(chosen);
  }
  LoadBatchFromList();
}

void MainWindow::LoadBatchFromList() {
  // The list is sorted, so the files load in the order of their full paths.
  QStringList batch;
  for (int row = 0; row < List3->count(); ++row) batch.append(List3->item(row)->text());

  for (const QString& path : batch) {
    state_.InputPath = QFile::encodeName(path).toStdString();
    status_.Text4->setText(path);
    // One pass of the event loop lets the window show which file is being read.
    QCoreApplication::processEvents();

    // The file's dump lines are appended in one piece: appending line by line would make
    // the text box lay out its growing text again for every frame.
    QStringList dumpLines;
    LoaderHooks hooks;
    hooks.onDumpLine = [&dumpLines](std::string_view line) {
      dumpLines.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    };
    const LoadOutcome outcome = LoadCaptureFile(state_, state_.InputPath, hooks);
    if (!dumpLines.isEmpty()) Text5->appendPlainText(dumpLines.join(QLatin1Char('\n')));

    HandOverAfterLoad();
    // A frame list may leave repeated frames and unreadable lines out; the status line says so.
    const std::string notes = DescribeLoadNotes(outcome.counters);
    if (!notes.empty())
      status_.Text4->setText(path + QStringLiteral(": ") + QString::fromStdString(notes));
    if (!outcome.ok()) {
      // The batch ends here; what was loaded stays.
      seams_.showMessage(this, {QString::fromStdString(DescribeLoadFailure(outcome))});
      return;
    }
  }
}

void MainWindow::HandOverAfterLoad() {
  unsetCursor();
  Option1_Click(kChannelShownAfterLoad);
  // Switching the selector on runs the selection handler once more when it was off.
  grid_.Option1[kChannelShownAfterLoad]->setChecked(true);
  HScroll1_Change();
}

}  // namespace quorvane::ui
