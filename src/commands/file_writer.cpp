#include "commands/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

WriteResult Failure(int error) { return WriteResult{false, std::strerror(error ? error : EIO)}; }

WriteResult WriteAndClose(std::FILE* file, std::string_view bytes) {
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeError = errno;
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  if (!written) return Failure(writeError);
  if (!closed) return Failure(errno);
  return {};
}

}  // namespace

WriteResult WriteFileReplacing(const std::string& path, std::string_view bytes) {
  std::error_code error;
  // A link is followed, so the file it names is replaced rather than the link itself.
  fs::path target = path;
  if (fs::is_symlink(fs::symlink_status(target, error)))
    target = fs::weakly_canonical(target, error);

  // Devices and pipes (such as /dev/null) are written in place: renaming over them would
  // replace the node itself.
  const fs::file_status status = fs::status(target, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    errno = 0;
    std::FILE* file = std::fopen(target.c_str(), "wb");
    if (!file) return Failure(errno);
    return WriteAndClose(file, bytes);
  }

  std::random_device random;
  const std::string temporary = target.string() + ".tmp" + std::to_string(random() % 1000000);
  errno = 0;
  std::FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (!file) return Failure(errno);
  if (WriteResult result = WriteAndClose(file, bytes); !result.ok) {
    std::remove(temporary.c_str());
    return result;
  }
  fs::rename(temporary, target, error);
  if (error) {
    std::remove(temporary.c_str());
    return WriteResult{false, error.message()};
  }
  return {};
}

}  // namespace quorvane
