#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <thread>

namespace quorvane::cli {

// Writes to a descriptor on a thread of its own, so that a reader that stops reading (a stalled
// pipe, a FIFO, a terminal on hold) never holds up the caller: pieces wait in a queue of at most
// `queueBytes`, and a piece that does not fit is dropped whole and counted. A live run stays
// free to read its TNC and to end when it is told to, whatever its outputs do.
class QueuedDescriptorWriter {
 public:
  // `closeWhenDone`: the descriptor is the writer's and is closed once everything is written.
  QueuedDescriptorWriter(int fd, bool closeWhenDone, std::size_t queueBytes);
  ~QueuedDescriptorWriter();
  QueuedDescriptorWriter(const QueuedDescriptorWriter&) = delete;
  QueuedDescriptorWriter& operator=(const QueuedDescriptorWriter&) = delete;

  void Append(std::string_view piece);

  struct Outcome {
    int error = 0;               // the first write error, or 0
    long long droppedLines = 0;  // line ends in the pieces dropped or left unwritten
    std::uint64_t droppedBytes = 0;
    bool complete() const { return error == 0 && droppedBytes == 0; }
  };
  // Waits until everything queued is written, a write fails, or `deadline` passes; what is still
  // queued then is given up and counted as dropped. Call once.
  Outcome Finish(std::chrono::steady_clock::time_point deadline);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool finished_ = false;
};

}  // namespace quorvane::cli
