#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <string>

#include "capture/capture_recording.h"
#include "capture/live_feed.h"
#include "ui/live/receive_settings.h"

namespace quorvane::ui {

class BatchModel;
class LiveArchive;
class MissionArchive;
class TncReceiver;

// One reception from a TNC: the link, the recording and the feed that turns the link's bytes
// into the batch, and with a mission archive the frames added to it as they arrive. The
// reception starts its batch once the TNC has answered: until then, and after a reception that
// never got through, the window keeps the batch it had. The status line follows statusChanged.
class LiveReception : public QObject {
  Q_OBJECT

 public:
  // Frames go into `mission`'s archive as well when one is given.
  LiveReception(BatchModel& batch, std::chrono::milliseconds retryInterval,
                QObject* parent = nullptr, MissionArchive* mission = nullptr);
  ~LiveReception() override;

  // Creates the recording in the chosen folder and starts connecting. False, with the message
  // for the user, when the recording cannot be created.
  bool Start(const ReceiveSettings& settings, QString& message);
  void Stop();
  bool Active() const { return receiver_ != nullptr; }
  // Whether the reception's batch has taken the window's place.
  bool BatchStarted() const { return batchStarted_; }
  const std::string& RecordingPath() const { return recording_.path(); }
  QString StatusText() const;

 signals:
  void statusChanged(const QString& text);
  // Reception ended on its own (refused at the start, the recording failed); `message` is for
  // a message box.
  void ended(const QString& message);

 private:
  void Feed(std::span<const std::uint8_t> bytes);
  void End(const QString& message);
  void StartBatch();

  BatchModel& batch_;
  std::chrono::milliseconds retryInterval_;
  MissionArchive* mission_;
  ReceiveSettings settings_;
  CaptureRecording recording_;
  std::unique_ptr<LiveFeed> feed_;
  std::unique_ptr<TncReceiver> receiver_;
  std::unique_ptr<LiveArchive> archive_;
  bool batchStarted_ = false;
};

}  // namespace quorvane::ui
