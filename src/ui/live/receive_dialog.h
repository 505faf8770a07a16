#pragma once

#include <QDialog>
#include <optional>

#include "ui/live/receive_settings.h"

class QLineEdit;
class QSpinBox;

namespace quorvane::ui {

// The dialog of "Receive from TNC..." behind an interface, so tests can answer it.
class ReceiveSettingsChooser {
 public:
  virtual ~ReceiveSettingsChooser() = default;
  // The settings to receive with, or nothing when the user cancelled.
  virtual std::optional<ReceiveSettings> ChooseReceiveSettings(QWidget* parent,
                                                               const ReceiveSettings& initial) = 0;
};

// Host, port and recording folder, with a button that picks the folder.
class ReceiveDialog : public QDialog {
  Q_OBJECT

 public:
  ReceiveDialog(const ReceiveSettings& initial, QWidget* parent = nullptr);
  ReceiveSettings settings() const;

 private:
  QLineEdit* host_ = nullptr;
  QSpinBox* port_ = nullptr;
  QLineEdit* folder_ = nullptr;
};

class QtReceiveSettingsChooser : public ReceiveSettingsChooser {
 public:
  std::optional<ReceiveSettings> ChooseReceiveSettings(QWidget* parent,
                                                       const ReceiveSettings& initial) override;
};

}  // namespace quorvane::ui
