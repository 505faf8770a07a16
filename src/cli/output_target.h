#pragma once

#include <string>
#include <string_view>

#include "commands/file_writer.h"

namespace quorvane::cli {

// Writes a whole output at once: "-" is standard output, anything else a replaced file.
WriteResult WriteWholeOutput(const std::string& path, std::string_view bytes);

// An output that grows while the captures are decoded, so it never has to be held in memory.
// Files are replaced only by Finish; an output that is never finished leaves nothing behind.
class StreamedOutput {
 public:
  WriteResult Open(const std::string& path);
  bool IsOpen() const { return toStandardOutput_ || file_.IsOpen(); }
  void Append(std::string_view bytes);
  // Hands what was appended on to the file or standard output now, for outputs that are read
  // while they grow (a live reception flushes after every frame).
  void Flush();
  WriteResult Finish();

 private:
  void FlushBuffer();

  bool toStandardOutput_ = false;
  ReplacingFile file_;
  // Small appends collect here and reach the file in large blocks.
  std::string buffer_;
  int stdoutError_ = 0;
};

}  // namespace quorvane::cli
