/*
 * Buffers KISS-framed chunks in memory and writes them to the file in blocks of about a megabyte.
 * The stream opens with one FEND. BytesWritten counts every framed byte, that FEND included,
 * whether or not it has reached the file. With no file the writer only buffers and counts.
 */
#include "make_capture/kiss_writer.h"

#include "capture/kiss_encoder.h"
#include "capture/kiss_splitter.h"

namespace quorvane::tools {
namespace {

constexpr std::size_t kFlushThreshold = 1 << 20;

}  // namespace

KissWriter::KissWriter(std::FILE* file) : file_(file) {
  buffer_.push_back(kFend);
  ++bytesWritten_;
}

// The destructor's flush result is lost, so a caller that needs to know about write errors calls
// Flush itself first.
KissWriter::~KissWriter() { Flush(); }

void KissWriter::Write(const std::vector<std::uint8_t>& chunk) {
  const std::size_t before = buffer_.size();
  escapes_ += static_cast<long long>(AppendKissFrame(chunk, buffer_));
  bytesWritten_ += static_cast<long long>(buffer_.size() - before);
  // Flushing at 1 MiB keeps memory bounded during long captures.
  if (file_ && buffer_.size() >= kFlushThreshold) Flush();
}

bool KissWriter::Flush() {
  if (!file_) return !failed_;
  // Once set, failed_ is never cleared, so every later Flush reports the failure too.
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failed_ = true;
  }
  buffer_.clear();
  if (std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

}  // namespace quorvane::tools
