#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "formats/background_syncer.h"
#include "formats/temporary_file_registry.h"

namespace quorvane {

struct WriteResult {
  bool ok = true;
  std::string reason;  // the system's reason when not ok
};

// A file written in pieces that takes the place of `path` only when committed: the bytes go
// to a temporary file beside it, renamed over `path` at the end, so a failed or abandoned
// write never leaves a half-written file under the final name. A link is followed; a name of a
// descriptor (/dev/stdout), a device, a FIFO or a socket is written in place, since renaming
// over it would replace the node itself or the file the descriptor writes to. The temporary file
// has an unpredictable name, is created exclusively and readable only by its owner until it takes
// the mode, owner and group of the file it replaces (or the mode a new file gets); it is synced
// before the rename, a long file in steps while it is written so that the last sync is short. A
// registry, when given, knows the temporary file while it exists so that a signal handler can
// remove it.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();  // an uncommitted file is discarded

  WriteResult Open(const std::string& path, TemporaryFileRegistry* registry = nullptr);
  bool IsOpen() const { return file_ != nullptr; }
  // Failures are kept and reported by Commit.
  void Write(std::string_view bytes);
  // Passes the written bytes to the system now; failures are kept as those of Write.
  void Flush();
  WriteResult Commit();

 private:
  void Discard();
  void ForgetTemporary();
  void RequestBackgroundSync();
  // Ends the background sync; its first error, or 0.
  int StopBackgroundSync();

  std::string target_;
  std::string temporary_;  // empty when written in place
  std::FILE* file_ = nullptr;
  int firstError_ = 0;
  // Bytes written so far, and at how many the last background sync was asked for.
  std::uint64_t written_ = 0;
  std::uint64_t syncRequestedAt_ = 0;
  std::unique_ptr<BackgroundSyncer> syncer_;
  TemporaryFileRegistry* registry_ = nullptr;
  int registrySlot_ = TemporaryFileRegistry::kNoSlot;
};

// The whole file in one piece, through a ReplacingFile.
WriteResult WriteFileReplacing(const std::string& path, std::string_view bytes,
                               TemporaryFileRegistry* registry = nullptr);

}  // namespace quorvane
