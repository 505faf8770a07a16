#include "ui/live/live_reception.h"

#include <QDir>
#include <QFile>

#include "capture/reception_status.h"
#include "ui/batch/batch_model.h"
#include "ui/live/live_archive.h"
#include "ui/live/tnc_receiver.h"

namespace quorvane::ui {
namespace {

std::string Local8Bit(const QString& text) { return text.toLocal8Bit().toStdString(); }

QString FromLocal8Bit(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QString FullTableNote(const LiveFeed& feed) {
  const bool shortFull = feed.TableFull(FrameKind::Short);
  const bool longFull = feed.TableFull(FrameKind::Long);
  if (!shortFull && !longFull) return {};
  const QString kinds = shortFull && longFull ? QStringLiteral("short and long")
                        : shortFull           ? QStringLiteral("short")
                                              : QStringLiteral("long");
  return QStringLiteral(" - %1 record table full, further %1 frames are only dumped and recorded")
      .arg(kinds);
}

}  // namespace

LiveReception::LiveReception(BatchModel& batch, std::chrono::milliseconds retryInterval,
                             QObject* parent, MissionArchive* mission)
    : QObject(parent), batch_(batch), retryInterval_(retryInterval), mission_(mission) {}

LiveReception::~LiveReception() { Stop(); }

bool LiveReception::Start(const ReceiveSettings& settings, QString& message) {
  settings_ = settings;
  const auto now =
      std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  if (!recording_.CreateInFolder(Local8Bit(QDir::cleanPath(settings.folder)), now)) {
    message = FromLocal8Bit(DescribeRecordingFailure(recording_));
    return false;
  }
  LoaderHooks hooks = batch_.Hooks();
  if (mission_) {
    archive_ = std::make_unique<LiveArchive>(
        *mission_, Local8Bit(settings.host) + ":" + std::to_string(settings.port),
        recording_.path());
    // Said once on the status line; the lines after it carry a short note while it lasts.
    connect(archive_.get(), &LiveArchive::problem, this, &LiveReception::statusChanged);
    // Every chunk reaches here only once it is in the recording.
    hooks.onChunk = [this](std::span<const std::uint8_t> chunk, bool isTimeTag) {
      archive_->AcceptChunk(chunk, isTimeTag, batch_.state().LastRxTime);
    };
  }
  feed_ = std::make_unique<LiveFeed>(batch_.state(), recording_, std::move(hooks));

  receiver_ = std::make_unique<TncReceiver>(settings.host, settings.port, retryInterval_);
  receiver_->onBytes = [this](std::span<const std::uint8_t> bytes) { Feed(bytes); };
  connect(receiver_.get(), &TncReceiver::stateChanged, this, [this] {
    // Bytes come only over a link that is up: the batch is there before the first of them.
    if (!batchStarted_ && receiver_->state() == TncReceiver::State::Receiving) StartBatch();
    emit statusChanged(StatusText());
  });
  connect(receiver_.get(), &TncReceiver::connectionLost, this, [this] {
    feed_->ConnectionLost();
    batch_.Publish();
  });
  connect(receiver_.get(), &TncReceiver::startFailed, this, [this](const QString& reason) {
    // Nothing was received: the empty recording is not kept.
    const QString path = FromLocal8Bit(recording_.path());
    const bool empty = recording_.ChunksWritten() == 0;
    recording_.Close();
    if (empty) QFile::remove(path);
    End(QStringLiteral("Cannot connect to the TNC at %1:%2: %3.")
            .arg(settings_.host)
            .arg(settings_.port)
            .arg(reason));
  });
  receiver_->Start();
  return true;
}

void LiveReception::StartBatch() {
  batchStarted_ = true;
  // The recording is the batch's capture: the exports and the screenshot are named after it,
  // and "Open KISS File" cancelled loads it again.
  batch_.StartNewBatch();
  batch_.TakeRecording(recording_.path());
  batch_.ShowFromStart();
}

void LiveReception::Feed(std::span<const std::uint8_t> bytes) {
  const long long framesBefore = feed_->FramesReceived();
  feed_->Feed(bytes);
  if (feed_->RecordingFailed()) {
    batch_.Publish();
    End(FromLocal8Bit(DescribeRecordingFailure(recording_)));
    return;
  }
  if (feed_->FramesReceived() != framesBefore) emit statusChanged(StatusText());
}

void LiveReception::End(const QString& message) {
  Stop();
  emit ended(message);
}

void LiveReception::Stop() {
  if (!receiver_) return;
  // The receiver may be the caller (a byte handler or a signal of its own): it goes once
  // control is back in the event loop.
  TncReceiver* receiver = receiver_.release();
  receiver->onBytes = nullptr;
  receiver->disconnect(this);
  receiver->Stop();
  receiver->deleteLater();
  recording_.Close();
  // The frames still queued are committed on the mission archive's worker; reception has ended.
  if (archive_) archive_->Finish();
  batch_.Stop();
  emit statusChanged(StatusText());
}

QString LiveReception::StatusText() const {
  const std::string host = Local8Bit(settings_.host);
  const long long frames = feed_ ? feed_->FramesReceived() : 0;
  if (!receiver_) {
    return QStringLiteral("stopped receiving from %1:%2, %3 frames")
        .arg(settings_.host)
        .arg(settings_.port)
        .arg(frames);
  }
  QString note = feed_ ? FullTableNote(*feed_) : QString();
  if (archive_ && archive_->Failed()) note += QStringLiteral(" - not archived");
  switch (receiver_->state()) {
    case TncReceiver::State::Idle:
    case TncReceiver::State::Connecting:
      return FromLocal8Bit(ConnectingText(host, settings_.port));
    case TncReceiver::State::Receiving:
      return FromLocal8Bit(ReceivingText(host, settings_.port, frames)) + note;
    case TncReceiver::State::Retrying: {
      const auto seconds = std::chrono::ceil<std::chrono::seconds>(retryInterval_).count();
      return FromLocal8Bit(ConnectionLostText(static_cast<int>(seconds))) + note;
    }
  }
  return {};
}

}  // namespace quorvane::ui
