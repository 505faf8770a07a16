#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quorvane {

struct WriteResult {
  bool ok = true;
  std::string reason;  // the system's reason when not ok
};

// A file written in pieces that takes the place of `path` only when committed: the bytes go
// to a temporary file beside it, renamed over `path` at the end, so a failed or abandoned
// write never leaves a half-written file under the final name. A link is followed; a device
// or pipe (such as /dev/null) is written in place, since renaming over it would replace the
// node itself.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();  // an uncommitted file is discarded

  WriteResult Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // Failures are kept and reported by Commit.
  void Write(std::string_view bytes);
  // Passes the written bytes to the system now; failures are kept as those of Write.
  void Flush();
  WriteResult Commit();

 private:
  void Discard();

  std::string target_;
  std::string temporary_;  // empty when written in place
  std::FILE* file_ = nullptr;
  int firstError_ = 0;
};

// The whole file in one piece, through a ReplacingFile.
WriteResult WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace quorvane
