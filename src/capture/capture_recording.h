#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorvane {

// The name of a recording started at `start`: "rx-YYYYMMDD-HHMMSS.kss", UTC.
std::string RecordingFileName(std::chrono::sys_seconds start);

// Received chunks kept as an ordinary capture file: a leading C0, then every chunk KISS-escaped
// and ended by C0. Each chunk reaches the file (the system's write) before Append returns, so a
// crash or a full disk loses at most the chunk being written. An existing file is never
// replaced or truncated. After the first failure nothing more is written; the bytes already
// written stay as they are.
class CaptureRecording {
 public:
  CaptureRecording() = default;
  ~CaptureRecording();
  CaptureRecording(const CaptureRecording&) = delete;
  CaptureRecording& operator=(const CaptureRecording&) = delete;

  // Creates RecordingFileName(start) in `folder`. When that name is taken (two starts within
  // one second) the name gets a suffix: "rx-20181209-134507-2.kss", "-3", ... up to "-99".
  bool CreateInFolder(const std::string& folder, std::chrono::sys_seconds start);
  // Creates `path`, which must not exist yet. A device (such as /dev/null) is written as it is,
  // since there is no file in it to replace; a FIFO or socket is refused, since its reader could
  // hold every write up.
  bool CreateFile(const std::string& path);

  // Writes one chunk; false once the recording has failed or was never opened.
  bool Append(std::span<const std::uint8_t> chunk);
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  bool Failed() const { return !reason_.empty(); }
  // The file being written, or the one that could not be created.
  const std::string& path() const { return path_; }
  // The system's reason for the failure; empty while the recording is fine.
  const std::string& reason() const { return reason_; }
  long long ChunksWritten() const { return chunksWritten_; }

 private:
  bool Open(const std::string& path, bool mayUseExistingDevice);
  bool WriteAll(std::span<const std::uint8_t> bytes);
  void Fail(int error);

  int fd_ = -1;
  std::string path_;
  std::string reason_;
  int error_ = 0;
  std::vector<std::uint8_t> encoded_;
  long long chunksWritten_ = 0;
};

// "Cannot write the recording "PATH": REASON."
std::string DescribeRecordingFailure(const CaptureRecording& recording);

}  // namespace quorvane
