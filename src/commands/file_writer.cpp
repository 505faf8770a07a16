/*
 * Writes an output through a temporary file beside the target and renames it onto the target. Open
 * picks the temporary, or writes directly when the target exists but is not a regular file. Write
 * and Flush record the first error and skip all later work. Commit closes the file, reports that
 * error or renames the temporary into place. Discard, also run by the destructor, closes an
 * unfinished file and removes its temporary. WriteFileReplacing runs Open, Write and Commit for
 * one buffer.
 */
#include "commands/file_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

WriteResult Failure(int error) { return WriteResult{false, std::strerror(error ? error : EIO)}; }

}  // namespace

ReplacingFile::~ReplacingFile() { Discard(); }

WriteResult ReplacingFile::Open(const std::string& path) {
  Discard();
  firstError_ = 0;
  std::error_code error;
  fs::path target = path;
  // A symlink is resolved so that the rename replaces the file the link points to, not the link
  // itself.
  if (fs::is_symlink(fs::symlink_status(target, error)))
    target = fs::weakly_canonical(target, error);
  target_ = target.string();

  const fs::file_status status = fs::status(target, error);
  // An existing FIFO or device is written directly, since renaming over it would replace it with a
  // regular file.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    temporary_.clear();
  } else {
    std::random_device random;
    // The suffix is a random number below 1000000. "wbx" fails when that name already exists
    // rather than overwrite it, and Open then reports errno.
    temporary_ = target_ + ".tmp" + std::to_string(random() % 1000000);
  }
  errno = 0;
  file_ = temporary_.empty() ? std::fopen(target_.c_str(), "wb")
                             : std::fopen(temporary_.c_str(), "wbx");
  if (!file_) return Failure(errno);
  return {};
}

void ReplacingFile::Write(std::string_view bytes) {
  if (!file_ || firstError_ != 0) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    // After the first failure later writes are skipped, so the first errno is the one reported.
    firstError_ = errno ? errno : EIO;
  }
}

void ReplacingFile::Flush() {
  if (!file_ || firstError_ != 0) return;
  errno = 0;
  if (std::fflush(file_) != 0) firstError_ = errno ? errno : EIO;
}

WriteResult ReplacingFile::Commit() {
  if (!file_) return Failure(EBADF);
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  int error = firstError_;
  // A close failure counts only when no earlier error was recorded.
  if (!closed && error == 0) error = errno ? errno : EIO;
  if (error != 0) {
    // On failure the temporary is removed and the target stays as it was.
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    return Failure(error);
  }
  // A direct write has nothing to rename.
  if (temporary_.empty()) return {};

  std::error_code renameError;
  fs::rename(temporary_, target_, renameError);
  if (renameError) {
    // A failed rename removes the temporary and reports the filesystem's message.
    std::remove(temporary_.c_str());
    return WriteResult{false, renameError.message()};
  }
  return {};
}

void ReplacingFile::Discard() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

WriteResult WriteFileReplacing(const std::string& path, std::string_view bytes) {
  ReplacingFile file;
  if (WriteResult opened = file.Open(path); !opened.ok) return opened;
  file.Write(bytes);
  return file.Commit();
}

}  // namespace quorvane
