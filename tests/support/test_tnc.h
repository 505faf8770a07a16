#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "support/frame_builder.h"

namespace quorvane::testing {

// Bytes a test TNC sends in pieces of `pieceSize`, waiting `pause` after each piece.
struct TncSend {
  Bytes bytes;
  std::size_t pieceSize = 1 << 16;
  std::chrono::milliseconds pause{0};
};

// What the test TNC does with one accepted connection: the sends in order, then it closes
// the connection, or holds it open until the TNC is destroyed.
struct TncSession {
  std::vector<TncSend> sends;
  bool closeAtEnd = false;
};

// A KISS TCP server on 127.0.0.1 in a thread of its own, playing one session per accepted
// connection; connections past the last session are held open without data. Every wait is
// bounded, and destruction stops the thread.
class TestTnc {
 public:
  explicit TestTnc(std::vector<TncSession> sessions);
  ~TestTnc();
  TestTnc(const TestTnc&) = delete;
  TestTnc& operator=(const TestTnc&) = delete;

  int port() const { return port_; }
  int ConnectionsAccepted() const { return accepted_.load(); }

 private:
  void Serve();
  // Sends a session; false when told to stop.
  bool Play(int connection, const TncSession& session);
  // Waits up to `time` for the stop request; true when it came.
  bool StopRequested(std::chrono::milliseconds time) const;

  std::vector<TncSession> sessions_;
  int listener_ = -1;
  int port_ = 0;
  int stopPipe_[2] = {-1, -1};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections for as long as the object lives: bound, never
// listening.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace quorvane::testing
