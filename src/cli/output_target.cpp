#include "cli/output_target.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "cli/decode_options.h"

namespace quorvane::cli {
namespace {

// Large enough that writing a long stream costs few system calls.
constexpr std::size_t kStreamBufferSize = 1 << 20;

WriteResult Failure(int error) { return WriteResult{false, std::strerror(error ? error : EIO)}; }

std::string TemporaryNameBeside(const std::string& path) {
  std::random_device random;
  return path + ".part" + std::to_string(random() % 1000000);
}

}  // namespace

OutputKind ClassifyOutputPath(const std::string& path) {
  if (path == kStandardOutput) return OutputKind::StandardOutput;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return OutputKind::InPlace;
  }
  return OutputKind::Replaced;
}

WriteResult WriteWholeOutput(const std::string& path, std::string_view bytes) {
  if (ClassifyOutputPath(path) != OutputKind::StandardOutput)
    return WriteFileReplacing(path, bytes);
  StreamedOutput output;
  if (WriteResult opened = output.Open(path); !opened.ok) return opened;
  output.Append(bytes);
  return output.Finish();
}

StreamedOutput::~StreamedOutput() { Discard(); }

WriteResult StreamedOutput::Open(const std::string& path) {
  Discard();
  path_ = path;
  kind_ = ClassifyOutputPath(path);
  firstError_ = 0;
  errno = 0;
  switch (kind_) {
    case OutputKind::StandardOutput:
      file_ = stdout;
      break;
    case OutputKind::InPlace:
      file_ = std::fopen(path.c_str(), "wb");
      break;
    case OutputKind::Replaced:
      temporaryPath_ = TemporaryNameBeside(path);
      file_ = std::fopen(temporaryPath_.c_str(), "wbx");
      break;
  }
  if (!file_) return Failure(errno);
  buffer_.reserve(kStreamBufferSize + kStreamBufferSize / 4);
  return {};
}

void StreamedOutput::Append(std::string_view bytes) {
  if (!file_ || firstError_ != 0) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kStreamBufferSize) FlushBuffer();
}

void StreamedOutput::FlushBuffer() {
  if (file_ && firstError_ == 0 && !buffer_.empty()) {
    errno = 0;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      firstError_ = errno ? errno : EIO;
    }
  }
  buffer_.clear();
}

WriteResult StreamedOutput::Finish() {
  if (!file_) return Failure(EBADF);
  FlushBuffer();
  errno = 0;
  int error = firstError_;
  if (kind_ == OutputKind::StandardOutput) {
    if (std::fflush(file_) != 0 && error == 0) error = errno ? errno : EIO;
    file_ = nullptr;
    return error ? Failure(error) : WriteResult{};
  }
  if (std::fclose(file_) != 0 && error == 0) error = errno ? errno : EIO;
  file_ = nullptr;
  if (kind_ == OutputKind::InPlace) return error ? Failure(error) : WriteResult{};

  if (error != 0) {
    std::remove(temporaryPath_.c_str());
    return Failure(error);
  }
  std::error_code renameError;
  std::filesystem::rename(temporaryPath_, path_, renameError);
  if (renameError) {
    std::remove(temporaryPath_.c_str());
    return WriteResult{false, renameError.message()};
  }
  return {};
}

void StreamedOutput::Discard() {
  if (!file_) return;
  buffer_.clear();
  if (kind_ == OutputKind::StandardOutput) {
    std::fflush(file_);
  } else {
    std::fclose(file_);
    if (kind_ == OutputKind::Replaced) std::remove(temporaryPath_.c_str());
  }
  file_ = nullptr;
}

}  // namespace quorvane::cli
