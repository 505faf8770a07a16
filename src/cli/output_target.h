#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "commands/file_writer.h"

namespace quorvane::cli {

// How an output path is written. Regular files (and new names) are replaced through a
// temporary file, so no half-written file ever stands under the final name; standard output,
// devices such as /dev/null and pipes are written in place, since renaming over them would
// replace the device node itself.
enum class OutputKind { StandardOutput, InPlace, Replaced };

OutputKind ClassifyOutputPath(const std::string& path);

// Writes a whole output at once.
WriteResult WriteWholeOutput(const std::string& path, std::string_view bytes);

// An output that grows while the captures are decoded, so it never has to be held in memory.
// A replaced file is written under a temporary name beside it and renamed by Finish; an output
// that is never finished leaves nothing behind.
class StreamedOutput {
 public:
  StreamedOutput() = default;
  StreamedOutput(const StreamedOutput&) = delete;
  StreamedOutput& operator=(const StreamedOutput&) = delete;
  ~StreamedOutput();

  WriteResult Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  void Append(std::string_view bytes);
  WriteResult Finish();

 private:
  void Discard();
  void FlushBuffer();

  std::string path_;
  std::string temporaryPath_;
  OutputKind kind_ = OutputKind::Replaced;
  std::FILE* file_ = nullptr;
  // Small appends collect here and reach the file in large blocks.
  std::string buffer_;
  int firstError_ = 0;
};

}  // namespace quorvane::cli
