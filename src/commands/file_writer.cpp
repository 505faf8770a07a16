#include "commands/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace quorvane {

WriteResult WriteFileReplacing(const std::string& path, std::string_view bytes) {
  const auto failure = [](int error) { return WriteResult{false, std::strerror(error)}; };

  std::random_device random;
  const std::string temporary = path + ".tmp" + std::to_string(random() % 1000000);
  errno = 0;
  std::FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (!file) return failure(errno ? errno : EIO);

  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const int error = !written ? writeError : errno;
    std::remove(temporary.c_str());
    return failure(error ? error : EIO);
  }

  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    std::remove(temporary.c_str());
    return WriteResult{false, renameError.message()};
  }
  return {};
}

}  // namespace quorvane
