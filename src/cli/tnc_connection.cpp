/*
 * Opens a non-blocking TCP connection to a TNC by resolving the host and trying each address in
 * order. Each attempt waits in poll beside an optional stop descriptor. Read then takes whatever
 * has arrived without waiting. Close resets fd_ to -1; Connect calls it first and again after each
 * failed address, so fd_ is either open and connected or -1.
 */
#include "cli/tnc_connection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace quorvane::cli {
namespace {

using AddressList = std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>;

// Waits for a non-blocking connect to finish; 0 when connected, else the error.
int FinishConnect(int fd, std::chrono::milliseconds timeout, int stopFd) {
  // With a negative stopFd only the first entry is polled.
  pollfd watched[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
  const nfds_t count = stopFd >= 0 ? 2 : 1;
  int ready = 0;
  do {
    ready = ::poll(watched, count, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return errno;
  if (ready == 0) return ETIMEDOUT;
  // A stop is checked before the socket's outcome, so a stop that arrives together with completion
  // still cancels.
  if (count == 2 && (watched[1].revents & POLLIN)) return ECANCELED;
  int error = 0;
  socklen_t length = sizeof error;
  // Once the socket is writable, SO_ERROR holds the outcome of the connect: 0 or the error.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

}  // namespace

bool TncConnection::Connect(const std::string& host, int port, std::chrono::milliseconds timeout,
                            int stopFd, std::string& reason) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int error = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); error != 0) {
    // EAI_SYSTEM means the actual error is in errno rather than in the resolver's code.
    reason = error == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(error);
    return false;
  }
  const AddressList addresses(found, &::freeaddrinfo);
  int error = 0;
  for (const addrinfo* address = found; address; address = address->ai_next) {
    fd_ = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                   address->ai_protocol);
    if (fd_ < 0) {
      error = errno;
      continue;
    }
    error = ::connect(fd_, address->ai_addr, address->ai_addrlen) == 0 ? 0 : errno;
    if (error == EINPROGRESS) error = FinishConnect(fd_, timeout, stopFd);
    if (error == 0) return true;
    Close();
    // A stop ends the attempts at once; any other error moves on to the next address.
    if (error == ECANCELED) break;
  }
  // The reason comes from the last attempt's error, with EHOSTUNREACH when no attempt set one.
  reason = std::strerror(error ? error : EHOSTUNREACH);
  return false;
}

TncConnection::ReadResult TncConnection::Read(std::span<std::uint8_t> buffer, std::size_t& count,
                                              std::string& reason) {
  ssize_t received = 0;
  do {
    received = ::recv(fd_, buffer.data(), buffer.size(), 0);
  } while (received < 0 && errno == EINTR);
  if (received > 0) {
    count = static_cast<std::size_t>(received);
    return ReadResult::Bytes;
  }
  // EAGAIN means nothing has arrived yet; a zero return means the TNC closed the connection.
  if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::NothingYet;
  reason = received == 0 ? "closed by the TNC" : std::strerror(errno);
  return ReadResult::Closed;
}

void TncConnection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace quorvane::cli
