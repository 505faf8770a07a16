#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "cli/output_block.h"
#include "cli/output_target.h"
#include "telemetry/shared_state.h"

namespace quorvane::cli {

// Formats the CSV rows and dump lines of a run on several threads and writes them in the order
// they were decoded. The decoding thread fills blocks; a full block joins a queue that the
// formatting threads work through, and finished blocks reach the outputs strictly in queue
// order. At most a fixed number of blocks are on their way, so memory stays bounded however
// large the input; when that many are, the decoding thread formats blocks itself until the
// oldest is done.
class ParallelOutputWriter {
 public:
  // `threads` counts the decoding thread too, so threads - 1 formatting threads are started.
  // A null output is not wanted.
  ParallelOutputWriter(int threads, char decimalMark, StreamedOutput* csv, StreamedOutput* dump);
  ~ParallelOutputWriter();
  ParallelOutputWriter(const ParallelOutputWriter&) = delete;
  ParallelOutputWriter& operator=(const ParallelOutputWriter&) = delete;

  void AddCsvRow(const TelemetryRecord& record);
  void AddDumpFrame(std::span<const std::uint8_t> frameBytes, std::size_t frameLength);
  // Writes everything added so far; call before the outputs are finished.
  void Flush();

 private:
  struct Job {
    std::unique_ptr<OutputBlock> block;
    bool started = false;
    bool done = false;
  };

  void SubmitCurrent();
  // Writes finished blocks from the front of the queue until at most `keepAtMost` remain.
  void WriteInOrder(std::size_t keepAtMost);
  // With the lock held: the oldest job nobody has started, now marked started, or nullptr.
  Job* TakeUnstarted();
  void FormatJob(Job& job, std::unique_lock<std::mutex>& lock);
  void FormatLoop();

  const char decimalMark_;
  StreamedOutput* const csv_;
  StreamedOutput* const dump_;
  const std::size_t maxBlocksOnTheirWay_;
  std::unique_ptr<OutputBlock> current_;
  std::vector<std::unique_ptr<OutputBlock>> spareBlocks_;

  std::mutex mutex_;
  std::condition_variable jobQueued_;
  std::condition_variable jobDone_;
  std::deque<Job> queue_;  // in decoding order; the front is written first
  bool stopping_ = false;
  std::vector<std::thread> formatters_;
};

}  // namespace quorvane::cli
