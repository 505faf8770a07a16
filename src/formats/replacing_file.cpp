#include "formats/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "formats/in_place_output.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

WriteResult Failure(int error) { return WriteResult{false, std::strerror(error ? error : EIO)}; }

// A file that is synced before its rename is synced in the background each time this much more
// has been written, so that the sync before the rename waits for the last step only.
constexpr std::uint64_t kBackgroundSyncStep = 8 << 20;

// The mode a file created with 0666 gets under the process's umask. The umask can only be read
// by setting it, so it is put back at once.
mode_t NewFileMode() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives the temporary file what the file it replaces had. Owner and group can only be kept
// where the system allows it (root, or a group the user belongs to); otherwise they stay the
// writer's, and the mode still applies.
void TakeOverAttributes(int descriptor, const struct stat* replaced) {
  if (!replaced) {
    ::fchmod(descriptor, NewFileMode());
    return;
  }
  if (::fchown(descriptor, replaced->st_uid, replaced->st_gid) != 0) {
    [[maybe_unused]] const int ignored =
        ::fchown(descriptor, static_cast<uid_t>(-1), replaced->st_gid);
  }
  ::fchmod(descriptor, replaced->st_mode & 07777);
}

// Syncs the directory that holds `path`, so the rename survives a power cut. Failures are
// ignored: some file systems cannot sync directories, and the data itself is already synced.
void SyncDirectoryOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  const int directory =
      ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  ::fsync(directory);
  ::close(directory);
}

// Blocks the signals that remove temporary files while one is created and registered, so a
// file never exists unknown to the registry.
class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGHUP}) sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~TerminationSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
  TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

ReplacingFile::~ReplacingFile() { Discard(); }

WriteResult ReplacingFile::Open(const std::string& path, TemporaryFileRegistry* registry) {
  Discard();
  firstError_ = 0;
  written_ = 0;
  syncRequestedAt_ = 0;
  registry_ = registry;
  if (const auto inPlace = OpenInPlaceOutput(path, FifoReader::WaitForOne)) {
    temporary_.clear();
    target_ = path;
    if (inPlace->fd < 0) return Failure(inPlace->error);
    file_ = ::fdopen(inPlace->fd, "wb");
    if (!file_) {
      const int fdopenError = errno;
      ::close(inPlace->fd);
      return Failure(fdopenError);
    }
    return {};
  }
  std::error_code error;
  fs::path target = path;
  if (fs::is_symlink(fs::symlink_status(target, error)))
    target = fs::weakly_canonical(target, error);
  target_ = target.string();

  struct stat replaced {};
  const bool exists = ::stat(target_.c_str(), &replaced) == 0;

  std::string name = target_ + ".tmpXXXXXX";
  int descriptor = -1;
  {
    const TerminationSignalsBlocked blocked;
    errno = 0;
    // mkstemp: a random name, created exclusively with mode 0600.
    descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) return Failure(errno);
    temporary_ = name;
    if (registry_) registrySlot_ = registry_->Track(temporary_);
  }
  TakeOverAttributes(descriptor, exists ? &replaced : nullptr);
  file_ = ::fdopen(descriptor, "wb");
  if (!file_) {
    const int fdopenError = errno;
    ::close(descriptor);
    ::unlink(temporary_.c_str());
    ForgetTemporary();
    return Failure(fdopenError);
  }
  return {};
}

void ReplacingFile::Write(std::string_view bytes) {
  if (!file_ || firstError_ != 0) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    firstError_ = errno ? errno : EIO;
    return;
  }
  written_ += bytes.size();
  if (!temporary_.empty() && written_ - syncRequestedAt_ >= kBackgroundSyncStep) {
    RequestBackgroundSync();
  }
}

void ReplacingFile::RequestBackgroundSync() {
  Flush();
  if (firstError_ != 0) return;
  if (!syncer_) syncer_ = std::make_unique<BackgroundSyncer>(fileno(file_));
  syncer_->Request();
  syncRequestedAt_ = written_;
}

int ReplacingFile::StopBackgroundSync() {
  if (!syncer_) return 0;
  const int error = syncer_->Finish();
  syncer_.reset();
  return error;
}

void ReplacingFile::Flush() {
  if (!file_ || firstError_ != 0) return;
  errno = 0;
  if (std::fflush(file_) != 0) firstError_ = errno ? errno : EIO;
}

WriteResult ReplacingFile::Commit() {
  if (!file_) return Failure(EBADF);
  int error = firstError_;
  errno = 0;
  if (error == 0 && std::fflush(file_) != 0) error = errno ? errno : EIO;
  if (const int syncError = StopBackgroundSync(); error == 0) error = syncError;
  if (error == 0 && !temporary_.empty() && ::fsync(fileno(file_)) != 0) error = errno;
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed && error == 0) error = errno ? errno : EIO;
  if (error != 0) {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    ForgetTemporary();
    return Failure(error);
  }
  if (temporary_.empty()) return {};

  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temporary_.c_str());
    ForgetTemporary();
    return Failure(renameError);
  }
  ForgetTemporary();
  SyncDirectoryOf(target_);
  return {};
}

void ReplacingFile::ForgetTemporary() {
  if (registry_) registry_->Untrack(registrySlot_);
  registrySlot_ = TemporaryFileRegistry::kNoSlot;
  temporary_.clear();
}

void ReplacingFile::Discard() {
  if (!file_) return;
  StopBackgroundSync();
  std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ForgetTemporary();
}

WriteResult WriteFileReplacing(const std::string& path, std::string_view bytes,
                               TemporaryFileRegistry* registry) {
  ReplacingFile file;
  if (WriteResult opened = file.Open(path, registry); !opened.ok) return opened;
  file.Write(bytes);
  return file.Commit();
}

}  // namespace quorvane
