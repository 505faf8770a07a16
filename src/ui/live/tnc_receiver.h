#pragma once

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

namespace quorvane::ui {

// How long a dropped link waits before it is tried again.
inline constexpr std::chrono::milliseconds kTncRetryInterval{5000};

// A KISS TCP client of a TNC: connects, hands every byte it receives to `onBytes`, and after
// a dropped link connects again every retry interval until stopped. A first connection that
// fails is not retried: the user is told why instead.
class TncReceiver : public QObject {
  Q_OBJECT

 public:
  enum class State { Idle, Connecting, Receiving, Retrying };

  TncReceiver(QString host, quint16 port, std::chrono::milliseconds retryInterval,
              QObject* parent = nullptr);
  ~TncReceiver() override;

  void Start();
  void Stop();
  State state() const { return state_; }
  const QString& host() const { return host_; }
  quint16 port() const { return port_; }
  std::chrono::milliseconds retryInterval() const { return retryInterval_; }

  std::function<void(std::span<const std::uint8_t> bytes)> onBytes;

 signals:
  void stateChanged();
  // The first connection failed; `reason` is the system's words for it.
  void startFailed(const QString& reason);
  // An established link broke; the bytes of a frame it cut are the caller's to drop.
  void connectionLost();

 private:
  void Connect();
  void OnConnected();
  void OnReadyRead();
  void OnLinkEnded();
  void SetState(State state);

  QString host_;
  quint16 port_;
  std::chrono::milliseconds retryInterval_;
  QTcpSocket socket_;
  QTimer retryTimer_;
  State state_ = State::Idle;
  bool everConnected_ = false;
  bool linkUp_ = false;
};

}  // namespace quorvane::ui
