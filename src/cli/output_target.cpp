#include "cli/output_target.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/decode_options.h"

namespace quorvane::cli {
namespace {

// Large enough that writing a long stream costs few system calls.
constexpr std::size_t kStreamBufferSize = 1 << 20;
// Pieces this large cost few system calls by themselves.
constexpr std::size_t kDirectWriteSize = 64 << 10;

WriteResult Failure(int error) { return WriteResult{false, std::strerror(error ? error : EIO)}; }

}  // namespace

WriteResult WriteWholeOutput(const std::string& path, std::string_view bytes,
                             TemporaryFileRegistry* temporaries) {
  if (path != kStandardOutput) return WriteFileReplacing(path, bytes, temporaries);
  StreamedOutput output;
  if (WriteResult opened = output.Open(path); !opened.ok) return opened;
  output.Append(bytes);
  return output.Finish();
}

WriteResult StreamedOutput::Open(const std::string& path, TemporaryFileRegistry* temporaries) {
  toStandardOutput_ = path == kStandardOutput;
  stdoutError_ = 0;
  buffer_.reserve(kStreamBufferSize + kStreamBufferSize / 4);
  if (toStandardOutput_) return {};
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
  if (toStandardOutput_) {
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
  if (!toStandardOutput_) {
    file_.Flush();
    return;
  }
  errno = 0;
  if (std::fflush(stdout) != 0 && stdoutError_ == 0) stdoutError_ = errno ? errno : EIO;
}

WriteResult StreamedOutput::Finish() {
  if (!IsOpen()) return Failure(EBADF);
  FlushBuffer();
  if (!toStandardOutput_) return file_.Commit();
  toStandardOutput_ = false;
  errno = 0;
  if (std::fflush(stdout) != 0 && stdoutError_ == 0) stdoutError_ = errno ? errno : EIO;
  return stdoutError_ ? Failure(stdoutError_) : WriteResult{};
}

}  // namespace quorvane::cli
