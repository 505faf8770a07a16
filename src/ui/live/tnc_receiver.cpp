#include "ui/live/tnc_receiver.h"

namespace quorvane::ui {
namespace {

// Bytes taken from the socket at a time: the socket's own buffer is limited as well, so a
// flooding peer waits in the kernel rather than in the program's memory.
constexpr qint64 kReadBlock = 64 * 1024;

}  // namespace

TncReceiver::TncReceiver(QString host, quint16 port, std::chrono::milliseconds retryInterval,
                         QObject* parent)
    : QObject(parent), host_(std::move(host)), port_(port), retryInterval_(retryInterval) {
  socket_.setReadBufferSize(kReadBlock);
  retryTimer_.setSingleShot(true);
  connect(&retryTimer_, &QTimer::timeout, this, &TncReceiver::Connect);
  connect(&socket_, &QTcpSocket::connected, this, &TncReceiver::OnConnected);
  connect(&socket_, &QTcpSocket::readyRead, this, &TncReceiver::OnReadyRead);
  connect(&socket_, &QTcpSocket::disconnected, this, &TncReceiver::OnLinkEnded);
  connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    // A peer that closes gives both an error and "disconnected"; the link ends once.
    if (socket_.state() == QAbstractSocket::UnconnectedState) OnLinkEnded();
  });
}

TncReceiver::~TncReceiver() { Stop(); }

void TncReceiver::Start() {
  everConnected_ = false;
  Connect();
}

void TncReceiver::Stop() {
  retryTimer_.stop();
  const bool wasActive = state_ != State::Idle;
  state_ = State::Idle;
  linkUp_ = false;
  socket_.abort();
  if (wasActive) emit stateChanged();
}

void TncReceiver::Connect() {
  SetState(State::Connecting);
  socket_.abort();
  socket_.connectToHost(host_, port_);
}

void TncReceiver::OnConnected() {
  everConnected_ = true;
  linkUp_ = true;
  SetState(State::Receiving);
}

void TncReceiver::OnReadyRead() {
  char block[kReadBlock];
  while (state_ == State::Receiving) {
    const qint64 got = socket_.read(block, sizeof block);
    if (got <= 0) break;
    if (onBytes) {
      onBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(block),
                                            static_cast<std::size_t>(got)));
    }
  }
}

void TncReceiver::OnLinkEnded() {
  if (state_ == State::Idle || state_ == State::Retrying) return;
  if (linkUp_) {
    // Bytes still buffered arrived before the drop and belong to this link.
    OnReadyRead();
    linkUp_ = false;
    emit connectionLost();
  }
  if (!everConnected_) {
    const QString reason = socket_.errorString();
    Stop();
    emit startFailed(reason);
    return;
  }
  SetState(State::Retrying);
  retryTimer_.start(retryInterval_);
}

void TncReceiver::SetState(State state) {
  if (state_ == state) return;
  state_ = state;
  emit stateChanged();
}

}  // namespace quorvane::ui
