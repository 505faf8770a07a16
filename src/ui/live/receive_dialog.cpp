/*
 * Builds the "Receive from TNC" form with a host box, a port spin box, a folder box and a folder
 * picker button, then reads the user's choice back. settings() collects the three fields, and the
 * chooser runs the dialog modally and returns them only when OK was pressed.
 */
#include "ui/live/receive_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace quorvane::ui {

ReceiveDialog::ReceiveDialog(const ReceiveSettings& initial, QWidget* parent) : QDialog(parent) {
  setObjectName("ReceiveDialog");
  setWindowTitle(QStringLiteral("Receive from TNC"));
  host_ = new QLineEdit(initial.host);
  host_->setObjectName("TncHost");
  port_ = new QSpinBox;
  port_->setObjectName("TncPort");
  // Port 0 cannot be chosen, and every value fits in quint16, so the cast in settings() never
  // truncates.
  port_->setRange(1, 65535);
  port_->setValue(initial.port);
  folder_ = new QLineEdit(initial.folder);
  folder_->setObjectName("RecordFolder");
  auto* browse = new QPushButton(QStringLiteral("..."));
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), folder_->text());
    // The picker returns an empty string when cancelled, so the folder already typed stays.
    if (!folder.isEmpty()) folder_->setText(folder);
  });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_);
  folderRow->addWidget(browse);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Host:"), host_);
  form->addRow(QStringLiteral("Port:"), port_);
  form->addRow(QStringLiteral("Recording folder:"), folderRow);
  form->addRow(buttons);
}

ReceiveSettings ReceiveDialog::settings() const {
  // The host loses spaces around it; the folder is returned exactly as typed.
  return {host_->text().trimmed(), static_cast<quint16>(port_->value()), folder_->text()};
}

std::optional<ReceiveSettings> QtReceiveSettingsChooser::ChooseReceiveSettings(
    QWidget* parent, const ReceiveSettings& initial) {
  ReceiveDialog dialog(initial, parent);
  // exec() blocks until OK or Cancel, and anything but Accepted yields nothing.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.settings();
}

}  // namespace quorvane::ui
