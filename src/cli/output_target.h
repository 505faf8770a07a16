#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "cli/queued_descriptor_writer.h"
#include "formats/replacing_file.h"

namespace quorvane::cli {

// The line end of every text file the decoder writes.
inline constexpr std::string_view kLineEnd = "\r\n";

// Writes a whole output at once: "-" is standard output, anything else a replaced file.
WriteResult WriteWholeOutput(const std::string& path, std::string_view bytes,
                             TemporaryFileRegistry* temporaries = nullptr);

// How an output may hold up the run that writes it.
enum class OutputPacing {
  // Writes wait for the reader, as a batch run that ends when its input does may.
  MayWait,
  // Standard output, descriptors, devices, FIFOs and sockets are written by a thread of their
  // own through a bounded queue and a FIFO must have its reader when it is opened, so a live
  // run is never held up by a reader; what the reader does not take in time is counted and
  // reported by Finish.
  NeverWait,
};

// An output that grows while the captures are decoded, so it never has to be held in memory.
// Files are replaced only by Finish; an output that is never finished leaves nothing behind.
class StreamedOutput {
 public:
  WriteResult Open(const std::string& path, TemporaryFileRegistry* temporaries = nullptr,
                   OutputPacing pacing = OutputPacing::MayWait);
  bool IsOpen() const { return toStandardOutput_ || queued_ || file_.IsOpen(); }
  void Append(std::string_view bytes);
  // One line and its CR LF: written files end their lines so on every platform.
  void AppendLine(std::string_view line) {
    Append(line);
    Append(kLineEnd);
  }
  // Hands what was appended on to the file or standard output now, for outputs that are read
  // while they grow (a live reception flushes after every frame).
  void Flush();
  WriteResult Finish();
  // The same, with a reader that does not keep up given until `drainUntil` (outputs that end
  // together share one deadline, so a run still ends within a second whatever they do).
  WriteResult Finish(std::chrono::steady_clock::time_point drainUntil);

 private:
  void FlushBuffer();
  void WriteOut(std::string_view bytes);

  bool toStandardOutput_ = false;
  std::unique_ptr<QueuedDescriptorWriter> queued_;
  ReplacingFile file_;
  // Small appends collect here and reach the file in large blocks.
  std::string buffer_;
  int stdoutError_ = 0;
};

}  // namespace quorvane::cli
