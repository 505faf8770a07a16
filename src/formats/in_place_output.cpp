#include "formats/in_place_output.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// Links are followed at most this often, as the system does before it gives up with ELOOP.
constexpr int kMaxLinkSteps = 40;

struct DescriptorLink {
  long long pid = 0;
  int number = 0;
};

bool ParseNumber(std::string_view text, auto& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

std::optional<std::string> RealPath(const fs::path& path) {
  char resolved[PATH_MAX];
  if (!::realpath(path.empty() ? "." : path.c_str(), resolved)) return std::nullopt;
  return std::string(resolved);
}

// "/proc/PID/fd" or "/proc/PID/task/TID/fd": the folder of a process's descriptor links.
std::optional<long long> ProcessOfDescriptorFolder(std::string_view folder) {
  constexpr std::string_view kProc = "/proc/";
  constexpr std::string_view kFd = "/fd";
  if (!folder.starts_with(kProc) || !folder.ends_with(kFd)) return std::nullopt;
  std::string_view middle = folder.substr(kProc.size(), folder.size() - kProc.size() - kFd.size());
  const std::size_t slash = middle.find('/');
  long long pid = 0;
  if (!ParseNumber(middle.substr(0, slash), pid)) return std::nullopt;
  if (slash != std::string_view::npos) {
    constexpr std::string_view kTask = "/task/";
    const std::string_view rest = middle.substr(slash);
    long long tid = 0;
    if (!rest.starts_with(kTask) || !ParseNumber(rest.substr(kTask.size()), tid)) {
      return std::nullopt;
    }
  }
  return pid;
}

// Follows `path` link by link, without resolving the last step of the system's descriptor links
// (their targets are texts such as "pipe:[1234]" or the name a file had when it was opened),
// and says which descriptor it names, if any.
std::optional<DescriptorLink> DescriptorNamedBy(const std::string& path) {
  std::error_code error;
  fs::path current = fs::absolute(path, error);
  if (error) return std::nullopt;
  for (int step = 0; step < kMaxLinkSteps; ++step) {
    const auto folder = RealPath(current.parent_path());
    if (!folder) return std::nullopt;
    if (const auto pid = ProcessOfDescriptorFolder(*folder)) {
      DescriptorLink link;
      link.pid = *pid;
      if (!ParseNumber(current.filename().string(), link.number)) return std::nullopt;
      return link;
    }
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
    if (length <= 0) return std::nullopt;
    const fs::path next(std::string(target, static_cast<std::size_t>(length)));
    current = next.is_absolute() ? next : fs::path(*folder) / next;
  }
  return std::nullopt;
}

InPlaceOutput Opened(int fd) {
  if (fd < 0) return {-1, errno ? errno : EIO};
  return {fd, 0};
}

// Another descriptor of this process's own open file, so writes go on from where the process
// is, as they would through the descriptor itself (an appending log stays appended to).
InPlaceOutput DuplicateOwnDescriptor(int number) {
  const int flags = ::fcntl(number, F_GETFL);
  if (flags < 0) return {-1, EBADF};
  if ((flags & O_ACCMODE) == O_RDONLY) return {-1, EBADF};
  errno = 0;
  return Opened(::fcntl(number, F_DUPFD_CLOEXEC, 0));
}

InPlaceOutput OpenFifo(const std::string& path, FifoReader reader) {
  errno = 0;
  if (reader == FifoReader::WaitForOne) {
    return Opened(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  }
  // Without a reader this fails with ENXIO at once instead of waiting for one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Opened(fd);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int failure = errno;
    ::close(fd);
    return {-1, failure};
  }
  return {fd, 0};
}

InPlaceOutput ConnectToSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return {-1, ENAMETOOLONG};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Opened(fd);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int failure = errno;
    ::close(fd);
    return {-1, failure};
  }
  return {fd, 0};
}

}  // namespace

std::optional<InPlaceOutput> OpenInPlaceOutput(const std::string& path, FifoReader reader) {
  const auto link = DescriptorNamedBy(path);
  if (link && link->pid == ::getpid()) return DuplicateOwnDescriptor(link->number);

  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || (S_ISREG(info.st_mode) && !link)) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return InPlaceOutput{-1, EISDIR};
  if (S_ISFIFO(info.st_mode)) return OpenFifo(path, reader);
  if (S_ISSOCK(info.st_mode)) return ConnectToSocket(path);
  // A device, or a descriptor of another process: what it holds is kept, new bytes go at the end.
  errno = 0;
  return Opened(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
}

}  // namespace quorvane
