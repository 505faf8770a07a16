#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace quorvane::ui {

class BatchModel;
class LiveReception;
class MissionArchive;
class StatusLine;
struct WindowSeams;

// The menu entries that reception turns on and off.
struct ReceiveActions {
  QAction* receive = nullptr;  // "Receive from TNC..."
  QAction* stop = nullptr;     // "Stop receiving"
  QAction* open = nullptr;     // "Open KISS File": a file batch would replace the one received
};

// "Receive from TNC..." and "Stop receiving": a new batch filled from the TNC and recorded.
class ReceiveCommand : public QObject {
  Q_OBJECT

 public:
  // Received frames also go into `mission`'s archive when one is given.
  ReceiveCommand(BatchModel& batch, StatusLine& status, WindowSeams& seams, QWidget& window,
                 ReceiveActions actions, QObject* parent, MissionArchive* mission = nullptr);
  // Reception ends while the batch and its views are still there.
  ~ReceiveCommand() override;

  void ReceiveFromTnc_Click();
  void StopReceiving_Click();
  bool Receiving() const;

 private:
  void UpdateReceiveActions();

  BatchModel& batch_;
  StatusLine& status_;
  WindowSeams& seams_;
  QWidget& window_;
  ReceiveActions actions_;
  MissionArchive* mission_;
  LiveReception* live_ = nullptr;
};

}  // namespace quorvane::ui
