#include "cli/parallel_output_writer.h"

#include <algorithm>

namespace quorvane::cli {
namespace {

// Two blocks per thread keep every thread busy while the oldest block is written; the cap keeps
// memory bounded for any thread count.
constexpr std::size_t kMaxBlocksOnTheirWay = 8;

}  // namespace

ParallelOutputWriter::ParallelOutputWriter(int threads, char decimalMark, StreamedOutput* csv,
                                           StreamedOutput* dump)
    : decimalMark_(decimalMark),
      csv_(csv),
      dump_(dump),
      maxBlocksOnTheirWay_(
          std::min(kMaxBlocksOnTheirWay, 2 * static_cast<std::size_t>(std::max(threads, 1)))),
      current_(std::make_unique<OutputBlock>()) {
  for (int i = 1; i < threads; ++i) formatters_.emplace_back([this] { FormatLoop(); });
}

ParallelOutputWriter::~ParallelOutputWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobQueued_.notify_all();
  for (std::thread& formatter : formatters_) formatter.join();
}

void ParallelOutputWriter::AddCsvRow(const TelemetryRecord& record) {
  current_->AddCsvRow(record);
  if (current_->Full()) SubmitCurrent();
}

void ParallelOutputWriter::AddDumpFrame(std::span<const std::uint8_t> frameBytes,
                                        std::size_t frameLength) {
  current_->AddDumpFrame(frameBytes, frameLength);
  if (current_->Full()) SubmitCurrent();
}

void ParallelOutputWriter::Flush() {
  if (!current_->Empty()) SubmitCurrent();
  WriteInOrder(0);
}

void ParallelOutputWriter::SubmitCurrent() {
  std::unique_ptr<OutputBlock> next;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Job{std::move(current_)});
    if (!spareBlocks_.empty()) {
      next = std::move(spareBlocks_.back());
      spareBlocks_.pop_back();
    }
  }
  jobQueued_.notify_one();
  current_ = next ? std::move(next) : std::make_unique<OutputBlock>();
  WriteInOrder(maxBlocksOnTheirWay_ - 1);
}

void ParallelOutputWriter::WriteInOrder(std::size_t keepAtMost) {
  std::unique_lock lock(mutex_);
  while (!queue_.empty()) {
    Job& oldest = queue_.front();
    if (oldest.done) {
      std::unique_ptr<OutputBlock> block = std::move(oldest.block);
      queue_.pop_front();
      // Only this thread writes, so the outputs need no lock.
      lock.unlock();
      if (csv_ != nullptr) csv_->Append(block->CsvText());
      if (dump_ != nullptr) dump_->Append(block->DumpText());
      block->Clear();
      lock.lock();
      spareBlocks_.push_back(std::move(block));
      continue;
    }
    if (queue_.size() <= keepAtMost) return;
    // Rather than wait idle, format a waiting block here.
    if (Job* job = TakeUnstarted()) {
      FormatJob(*job, lock);
    } else {
      jobDone_.wait(lock);
    }
  }
}

ParallelOutputWriter::Job* ParallelOutputWriter::TakeUnstarted() {
  const auto waiting =
      std::find_if(queue_.begin(), queue_.end(), [](const Job& job) { return !job.started; });
  if (waiting == queue_.end()) return nullptr;
  waiting->started = true;
  return &*waiting;
}

void ParallelOutputWriter::FormatJob(Job& job, std::unique_lock<std::mutex>& lock) {
  // The job stays in the queue (a deque keeps references to its elements while only its ends
  // change) and its block is touched by this thread alone until it is marked done.
  lock.unlock();
  job.block->Format(decimalMark_);
  lock.lock();
  job.done = true;
  jobDone_.notify_all();
}

void ParallelOutputWriter::FormatLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    if (Job* job = TakeUnstarted()) {
      FormatJob(*job, lock);
      continue;
    }
    if (stopping_) return;
    jobQueued_.wait(lock);
  }
}

}  // namespace quorvane::cli
