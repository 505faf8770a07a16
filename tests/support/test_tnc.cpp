/*
 * The constructor binds a loopback listener to a port the system chooses, opens a stop pipe and
 * starts a thread running Serve. Serve waits on the listener and the pipe together, accepts
 * connections one at a time and plays the next session on each with Play. Play sends in pieces,
 * waits for the socket to become writable and spends its pauses polling the pipe. The destructor
 * writes one byte to the pipe, joins the thread and only then closes the descriptors, so the
 * thread is finished before they close. RefusingPort binds a socket without listening on it.
 */
#include "support/test_tnc.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace quorvane::testing {
namespace {

// A socket bound to an ephemeral port of 127.0.0.1; returns the port.
int BindLoopback(int fd) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back.
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

// Longest the server waits for a client to take bytes or to connect.
constexpr int kWaitLimitMs = 5000;

}  // namespace

TestTnc::TestTnc(std::vector<TncSession> sessions) : sessions_(std::move(sessions)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  port_ = BindLoopback(listener_);
  ::listen(listener_, 4);
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  thread_ = std::thread([this] { Serve(); });
}

TestTnc::~TestTnc() {
  const char stop = 's';
  // The byte is never read, so the pipe stays readable and every later poll in Serve or
  // StopRequested returns at once.
  [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
  thread_.join();
  ::close(listener_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

bool TestTnc::StopRequested(std::chrono::milliseconds time) const {
  pollfd stop{stopPipe_[0], POLLIN, 0};
  return ::poll(&stop, 1, static_cast<int>(time.count())) > 0;
}

void TestTnc::Serve() {
  std::vector<int> held;
  for (std::size_t next = 0;; ++next) {
    pollfd watched[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    // The wait has no timeout because the stop byte wakes it; a stop ends the loop even when a
    // connection is waiting too.
    if (::poll(watched, 2, -1) < 0 || (watched[1].revents & POLLIN)) break;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    ++accepted_;
    // Connections past the last session stay open and silent until Serve ends.
    if (next >= sessions_.size()) {
      held.push_back(connection);
      continue;
    }
    const bool goOn = Play(connection, sessions_[next]);
    // A held connection stays open until Serve ends, so the client sees no end of stream.
    if (sessions_[next].closeAtEnd) {
      ::close(connection);
    } else {
      held.push_back(connection);
    }
    // Play returns false on a stop, or when a socket is not writable within kWaitLimitMs; either
    // ends serving.
    if (!goOn) break;
  }
  for (const int connection : held) ::close(connection);
}

bool TestTnc::Play(int connection, const TncSession& session) {
  for (const TncSend& send : session.sends) {
    for (std::size_t at = 0; at < send.bytes.size(); at += send.pieceSize) {
      // The last piece may be shorter: 10 bytes in pieces of 4 go out as 4, 4 and 2.
      const std::size_t length = std::min(send.pieceSize, send.bytes.size() - at);
      std::size_t sent = 0;
      while (sent < length) {
        pollfd writable{connection, POLLOUT, 0};
        if (::poll(&writable, 1, kWaitLimitMs) <= 0) return false;
        const ssize_t n = ::send(connection, send.bytes.data() + at + sent, length - sent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        // A partial send loops and waits for writability again before sending the rest.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return true;  // the client went away; the next session may follow
        sent += static_cast<std::size_t>(n);
      }
      // The pause also checks for a stop, so a long pause ends early when the TNC is destroyed; it
      // follows every piece, the last one too.
      if (send.pause.count() > 0 && StopRequested(send.pause)) return false;
    }
  }
  return true;
}

RefusingPort::RefusingPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Without listen(), connections to this port are refused for as long as fd_ stays open.
  port_ = BindLoopback(fd_);
}

RefusingPort::~RefusingPort() { ::close(fd_); }

}  // namespace quorvane::testing
