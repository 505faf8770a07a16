#include "cli/output_target.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/decode_options.h"
#include "formats/in_place_output.h"

namespace quorvane::cli {
namespace {

// Large enough that writing a long stream costs few system calls.
constexpr std::size_t kStreamBufferSize = 1 << 20;
// Pieces this large cost few system calls by themselves.
constexpr std::size_t kDirectWriteSize = 64 << 10;

// What a reader that stalls may leave waiting before pieces are dropped, and how long the end of
// a run waits for it to take what is queued.
constexpr std::size_t kQueueBytes = 4 << 20;
constexpr auto kDrainTime = std::chrono::seconds(1);

WriteResult Failure(int error) {
  // A FIFO opened without waiting, or a socket, with no one at the other end.
  if (error == ENXIO) return WriteResult{false, "no process is reading from it"};
  return WriteResult{false, std::strerror(error ? error : EIO)};
}

std::string LinesText(long long lines) {
  return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

WriteResult QueuedOutcome(const QueuedDescriptorWriter::Outcome& outcome) {
  if (outcome.complete()) return {};
  if (outcome.error != 0) {
    WriteResult failure = Failure(outcome.error);
    failure.reason += " (" + LinesText(outcome.droppedLines) + " not written)";
    return failure;
  }
  return WriteResult{false, LinesText(outcome.droppedLines) + " (" +
                                std::to_string(outcome.droppedBytes) +
                                " bytes) were dropped because the reader did not keep up"};
}

}  // namespace

WriteResult WriteWholeOutput(const std::string& path, std::string_view bytes,
                             TemporaryFileRegistry* temporaries) {
  if (path != kStandardOutput) return WriteFileReplacing(path, bytes, temporaries);
  StreamedOutput output;
  if (WriteResult opened = output.Open(path); !opened.ok) return opened;
  output.Append(bytes);
  return output.Finish();
}

WriteResult StreamedOutput::Open(const std::string& path, TemporaryFileRegistry* temporaries,
                                 OutputPacing pacing) {
  toStandardOutput_ = path == kStandardOutput && pacing == OutputPacing::MayWait;
  stdoutError_ = 0;
  queued_.reset();
  buffer_.reserve(kStreamBufferSize + kStreamBufferSize / 4);
  if (toStandardOutput_) return {};
  if (pacing == OutputPacing::NeverWait) {
    if (path == kStandardOutput) {
      std::fflush(stdout);
      queued_ = std::make_unique<QueuedDescriptorWriter>(STDOUT_FILENO, false, kQueueBytes);
      return {};
    }
    if (const auto inPlace = OpenInPlaceOutput(path, FifoReader::MustBeThere)) {
      if (inPlace->fd < 0) return Failure(inPlace->error);
      queued_ = std::make_unique<QueuedDescriptorWriter>(inPlace->fd, true, kQueueBytes);
      return {};
    }
  }
  return file_.Open(path, temporaries);
}

void StreamedOutput::Append(std::string_view bytes) {
  if (!IsOpen()) return;
  // A large piece (a block of formatted rows) goes out as it is rather than through the buffer.
  if (bytes.size() >= kDirectWriteSize) {
    FlushBuffer();
    WriteOut(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kStreamBufferSize) FlushBuffer();
}

void StreamedOutput::FlushBuffer() {
  if (buffer_.empty()) return;
  WriteOut(buffer_);
  buffer_.clear();
}

void StreamedOutput::WriteOut(std::string_view bytes) {
  if (queued_) {
    queued_->Append(bytes);
  } else if (toStandardOutput_) {
    errno = 0;
    if (stdoutError_ == 0 && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
      stdoutError_ = errno ? errno : EIO;
    }
  } else {
    file_.Write(bytes);
  }
}

void StreamedOutput::Flush() {
  if (!IsOpen()) return;
  FlushBuffer();
  if (queued_) return;
  if (!toStandardOutput_) {
    file_.Flush();
    return;
  }
  errno = 0;
  if (std::fflush(stdout) != 0 && stdoutError_ == 0) stdoutError_ = errno ? errno : EIO;
}

WriteResult StreamedOutput::Finish() {
  return Finish(std::chrono::steady_clock::now() + kDrainTime);
}

WriteResult StreamedOutput::Finish(std::chrono::steady_clock::time_point drainUntil) {
  if (!IsOpen()) return Failure(EBADF);
  FlushBuffer();
  if (queued_) {
    const auto outcome = queued_->Finish(drainUntil);
    queued_.reset();
    return QueuedOutcome(outcome);
  }
  if (!toStandardOutput_) return file_.Commit();
  toStandardOutput_ = false;
  errno = 0;
  if (std::fflush(stdout) != 0 && stdoutError_ == 0) stdoutError_ = errno ? errno : EIO;
  return stdoutError_ ? Failure(stdoutError_) : WriteResult{};
}

}  // namespace quorvane::cli
