#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quorvane::cli {

// A TCP connection to a TNC's KISS server, without Qt: POSIX sockets, non-blocking, so that
// the caller waits for bytes and for a stop request in one poll.
class TncConnection {
 public:
  TncConnection() = default;
  ~TncConnection() { Close(); }
  TncConnection(const TncConnection&) = delete;
  TncConnection& operator=(const TncConnection&) = delete;

  // Resolves `host` and tries its addresses in turn, each for at most `timeout`. Gives up early
  // when `stopFd` (if not -1) becomes readable. On failure `reason` says why: the resolver's
  // words for an unknown host, the system's for a refused or unreachable one.
  bool Connect(const std::string& host, int port, std::chrono::milliseconds timeout, int stopFd,
               std::string& reason);

  enum class ReadResult { Bytes, NothingYet, Closed };
  // Reads what has arrived into `buffer` without waiting; `count` is set for Bytes. Closed
  // covers both an orderly end and an error (`reason` says which).
  ReadResult Read(std::span<std::uint8_t> buffer, std::size_t& count, std::string& reason);

  int fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace quorvane::cli
