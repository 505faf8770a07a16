/*
 * Writes received chunks to a new KISS capture file through a raw descriptor, with the file named
 * from the time the reception started. CreateInFolder and CreateFile both go through Open, which
 * creates the file without replacing one and writes the leading C0. Append then encodes each chunk
 * and writes all of it before returning. The first failure records errno and its text and closes
 * the descriptor; from then on, Append returns false.
 */
#include "capture/capture_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "capture/kiss_encoder.h"
#include "capture/kiss_splitter.h"
#include "capture/reception_time.h"

namespace quorvane {
namespace {

constexpr int kLastNameSuffix = 99;

std::string WithSuffix(const std::string& name, int suffix) {
  // Suffix 1 is the bare name; from 2 on, the number goes before the last dot, as in
  // "rx-20240514-091205-2.kss".
  if (suffix < 2) return name;
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "-" + std::to_string(suffix) + name.substr(dot);
}

}  // namespace

std::string RecordingFileName(std::chrono::sys_seconds start) {
  // "2024-05-14 09:12:05" becomes "rx-20240514-091205.kss".
  std::string name = "rx-";
  for (const char c : FormatReceptionTime(start)) {
    if (c == ' ') {
      name += '-';
    } else if (c != '-' && c != ':') {
      name += c;
    }
  }
  return name + ".kss";
}

CaptureRecording::~CaptureRecording() { Close(); }

bool CaptureRecording::CreateInFolder(const std::string& folder, std::chrono::sys_seconds start) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  const std::string name = RecordingFileName(start);
  // Only a name that is already taken moves on to the next suffix; any other error ends the search
  // at once. After "-99", error_ and reason_ still describe EEXIST.
  for (int suffix = 1; suffix <= kLastNameSuffix; ++suffix) {
    if (Open(prefix + WithSuffix(name, suffix), false)) return true;
    if (error_ != EEXIST) return false;
  }
  return false;
}

bool CaptureRecording::CreateFile(const std::string& path) { return Open(path, true); }

bool CaptureRecording::Open(const std::string& path, bool mayUseExistingDevice) {
  // Closes any earlier file and clears the earlier state, so a reused object starts fresh.
  Close();
  path_ = path;
  reason_.clear();
  error_ = 0;
  chunksWritten_ = 0;
  // O_EXCL: two receptions, or a reception and an older pass, never share a file.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // Only CreateFile looks at what already sits at the path.
  if (fd_ < 0 && errno == EEXIST && mayUseExistingDevice) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
      // Each chunk must reach the recording before the next is read, and a reader at the other
      // end could hold that up for as long as it likes.
      reason_ = "a recording must be a file or a device, not a FIFO or socket";
      return false;
    }
    // A device is opened without O_CREAT or O_TRUNC. A regular file, a directory or a path stat
    // cannot see falls to the else branch and is refused.
    if (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
      fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
      // Set again so that Fail reports the name as taken, whatever stat left in errno.
      errno = EEXIST;
    }
  }
  if (fd_ < 0) {
    Fail(errno);
    return false;
  }
  const std::uint8_t start[] = {kFend};
  // A failure here leaves the recording closed, with the reason set.
  return WriteAll(start);
}

bool CaptureRecording::Append(std::span<const std::uint8_t> chunk) {
  if (fd_ < 0 || Failed()) return false;
  // Reused for every chunk, so its capacity is kept between chunks.
  encoded_.clear();
  AppendKissFrame(chunk, encoded_);
  if (!WriteAll(encoded_)) return false;
  // Counted only once every byte of the chunk has been written.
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
    // A partial write loops on the bytes that are left.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

void CaptureRecording::Fail(int error) {
  // CreateInFolder reads error_ to tell a taken name from other errors; a non-empty reason_ is
  // what makes Failed true.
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
