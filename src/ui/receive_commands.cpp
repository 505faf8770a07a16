// "Receive from TNC..." and "Stop receiving", and the views following the records as they
// arrive.
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>

#include "ui/batch/batch_model.h"
#include "commands/config_file.h"
#include "ui/live/live_reception.h"
#include "ui/main_window.h"
#include "ui/widgets/status_row.h"

namespace quorvane::ui {
namespace {

std::unique_ptr<QSettings> OpenSettings(const QString& settingsFile) {
  if (settingsFile.isEmpty()) return std::make_unique<QSettings>();
  return std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
}

}  // namespace

bool MainWindow::Receiving() const { return live_ != nullptr && live_->Active(); }

void MainWindow::ReceiveFromTnc_Click() {
  if (Receiving()) return;
  const ConfigSettings config = ReadConfigFile(
      QFile::encodeName(seams_.programDirectory + QStringLiteral("/conf.ini")).toStdString());
  const auto remembered = OpenSettings(seams_.settingsFile);
  if (!seams_.receiveDialog) seams_.receiveDialog = std::make_shared<QtReceiveSettingsChooser>();
  const auto chosen = seams_.receiveDialog->ChooseReceiveSettings(
      this, InitialReceiveSettings(config, *remembered));
  if (!chosen) return;
  RememberReceiveSettings(*remembered, *chosen);

  // Reception starts a new batch, as opening files does.
  ResetForNewBatch();
  delete live_;
  live_ = new LiveReception(*batch_, seams_.tncRetryInterval, this);
  connect(live_, &LiveReception::statusChanged, this,
          [this](const QString& text) { status_.Text4->setText(text); });
  connect(live_, &LiveReception::ended, this, &MainWindow::ReceptionEnded);
  QString message;
  if (!live_->Start(*chosen, message)) {
    seams_.showMessage(this, {message, QStringLiteral("Error"), MessageIcon::Information});
    return;
  }
  // The recording is the batch's capture: the exports and the screenshot are named after it,
  // and "Open KISS File" cancelled loads it again.
  const QString recording = QFile::decodeName(QByteArray::fromStdString(live_->RecordingPath()));
  List3->clear();
  List3->addItem(recording);
  HandOverAfterLoad();
  status_.Text4->setText(live_->StatusText());
  UpdateReceiveActions();
}

void MainWindow::StopReceiving_Click() {
  if (!Receiving()) return;
  live_->Stop();
  UpdateReceiveActions();
}

void MainWindow::ReceptionEnded(const QString& message) {
  UpdateReceiveActions();
  seams_.showMessage(this, {message, QStringLiteral("Error"), MessageIcon::Information});
}

void MainWindow::UpdateReceiveActions() {
  const bool receiving = Receiving();
  StopReceiving->setEnabled(receiving);
  ReceiveFromTnc->setEnabled(!receiving);
  // A file batch would take the place of the batch being received.
  MenuFileOpen->setEnabled(!receiving);
}

void MainWindow::ShowAppendedRecords() {
  const FrameKind kind = FrameKindOfChannel(state_.SelectedChannel);
  QScrollBar& selector = *status_.HScroll1;
  // The view follows new records while the user is on the newest one.
  const bool onNewest = selector.value() >= selector.maximum();
  const int newest = std::max(kRecordSelectorMinimum, RecordCount(state_, kind));
  {
    // The selection handlers run once below, not for every step of the bar.
    const QSignalBlocker quiet(selector);
    selector.setRange(kRecordSelectorMinimum, newest);
    if (onNewest) selector.setValue(newest);
  }
  WriteRecordCounter(kind, selector.value());
  ShowRecord(selector.value());
  Check1_Click();
}

}  // namespace quorvane::ui
