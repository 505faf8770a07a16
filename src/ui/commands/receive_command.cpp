#include "ui/commands/receive_command.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QWidget>

#include "formats/config_file.h"
#include "ui/batch/batch_model.h"
#include "ui/commands/window_seams.h"
#include "ui/commands/window_settings.h"
#include "ui/live/live_reception.h"
#include "ui/views/status_line.h"

namespace quorvane::ui {

ReceiveCommand::ReceiveCommand(BatchModel& batch, StatusLine& status, WindowSeams& seams,
                               QWidget& window, ReceiveActions actions, QObject* parent,
                               MissionArchive* mission)
    : QObject(parent),
      batch_(batch),
      status_(status),
      seams_(seams),
      window_(window),
      actions_(actions),
      mission_(mission) {
  // Whatever ends the batch's source (the user, a lost recording, a refused connection), the
  // menu entries follow.
  connect(&batch_, &BatchModel::batchStopped, this, &ReceiveCommand::UpdateReceiveActions);
}

ReceiveCommand::~ReceiveCommand() {
  // The reception's end is no news for the menus any more.
  batch_.disconnect(this);
  delete live_;
}

bool ReceiveCommand::Receiving() const { return live_ != nullptr && live_->Active(); }

void ReceiveCommand::ReceiveFromTnc_Click() {
  if (Receiving()) return;
  const ConfigSettings config = ReadProgramConfig(WindowConfigPlaces(seams_));
  const auto remembered = OpenWindowSettings(seams_.settingsFile);
  if (!seams_.receiveDialog) seams_.receiveDialog = std::make_shared<QtReceiveSettingsChooser>();
  const auto chosen = seams_.receiveDialog->ChooseReceiveSettings(
      &window_, InitialReceiveSettings(config, *remembered));
  if (!chosen) return;
  RememberReceiveSettings(*remembered, *chosen);

  // Reception starts a new batch, as opening files does, once the TNC answers.
  delete live_;
  live_ = new LiveReception(batch_, seams_.tncRetryInterval, this, mission_);
  connect(live_, &LiveReception::statusChanged, &status_, &StatusLine::Show);
  connect(live_, &LiveReception::ended, this, [this](const QString& message) {
    // A reception that never got through leaves the batch before it on screen, and says so.
    if (!live_->BatchStarted()) status_.ShowFailure(message);
    seams_.showMessage(&window_, {message, QStringLiteral("Error"), MessageIcon::Information});
  });
  QString message;
  if (!live_->Start(*chosen, message)) {
    status_.ShowFailure(message);
    seams_.showMessage(&window_, {message, QStringLiteral("Error"), MessageIcon::Information});
    return;
  }
  status_.Show(live_->StatusText());
  UpdateReceiveActions();
}

void ReceiveCommand::StopReceiving_Click() {
  if (Receiving()) live_->Stop();
}

void ReceiveCommand::UpdateReceiveActions() {
  const bool receiving = Receiving();
  actions_.stop->setEnabled(receiving);
  actions_.receive->setEnabled(!receiving);
  // A file batch would take the place of the batch being received.
  actions_.open->setEnabled(!receiving);
}

}  // namespace quorvane::ui
