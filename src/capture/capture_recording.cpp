#include "capture/capture_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "capture/kiss_encoder.h"
#include "capture/kiss_splitter.h"

namespace quorvane {
namespace {

constexpr int kLastNameSuffix = 99;

std::string WithSuffix(const std::string& name, int suffix) {
  if (suffix < 2) return name;
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "-" + std::to_string(suffix) + name.substr(dot);
}

}  // namespace

std::string RecordingFileName(std::chrono::sys_seconds start) {
  using namespace std::chrono;
  const sys_days day = floor<days>(start);
  const year_month_day date{day};
  const hh_mm_ss clock{start - day};
  char name[40];
  std::snprintf(name, sizeof name, "rx-%04d%02u%02u-%02d%02d%02d.kss",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return name;
}

CaptureRecording::~CaptureRecording() { Close(); }

bool CaptureRecording::CreateInFolder(const std::string& folder, std::chrono::sys_seconds start) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  const std::string name = RecordingFileName(start);
  for (int suffix = 1; suffix <= kLastNameSuffix; ++suffix) {
    if (Open(prefix + WithSuffix(name, suffix), false)) return true;
    if (error_ != EEXIST) return false;
  }
  return false;
}

bool CaptureRecording::CreateFile(const std::string& path) { return Open(path, true); }

bool CaptureRecording::Open(const std::string& path, bool mayUseExistingDevice) {
  Close();
  path_ = path;
  reason_.clear();
  error_ = 0;
  chunksWritten_ = 0;
  // O_EXCL: two receptions, or a reception and an older pass, never share a file.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0 && errno == EEXIST && mayUseExistingDevice) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
      fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
      errno = EEXIST;
    }
  }
  if (fd_ < 0) {
    Fail(errno);
    return false;
  }
  const std::uint8_t start[] = {kFend};
  return WriteAll(start);
}

bool CaptureRecording::Append(std::span<const std::uint8_t> chunk) {
  if (fd_ < 0 || Failed()) return false;
  encoded_.clear();
  AppendKissFrame(chunk, encoded_);
  if (!WriteAll(encoded_)) return false;
  ++chunksWritten_;
  return true;
}

bool CaptureRecording::WriteAll(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing from a non-empty block would repeat forever.
      Fail(written < 0 ? errno : EIO);
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

void CaptureRecording::Fail(int error) {
  error_ = error;
  reason_ = std::strerror(error);
  Close();
}

void CaptureRecording::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string DescribeRecordingFailure(const CaptureRecording& recording) {
  return "Cannot write the recording \"" + recording.path() + "\": " + recording.reason() + ".";
}

}  // namespace quorvane
