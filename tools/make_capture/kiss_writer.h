#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace quorvane::tools {

// Writes chunks as a KISS stream: a leading C0, then every chunk with C0 and DB escaped
// (DB DC and DB DD) and ended by C0. Bytes go to a file in blocks, or stay in memory when no
// file is given.
class KissWriter {
 public:
  explicit KissWriter(std::FILE* file = nullptr);
  ~KissWriter();
  KissWriter(const KissWriter&) = delete;
  KissWriter& operator=(const KissWriter&) = delete;

  void Write(const std::vector<std::uint8_t>& chunk);
  // Writes what is buffered; false when the file reported an error.
  bool Flush();

  long long BytesWritten() const { return bytesWritten_; }
  long long EscapesWritten() const { return escapes_; }
  // The whole stream when writing to memory.
  const std::vector<std::uint8_t>& Buffered() const { return buffer_; }

 private:
  std::FILE* file_;
  std::vector<std::uint8_t> buffer_;
  long long bytesWritten_ = 0;
  long long escapes_ = 0;
  bool failed_ = false;
};

}  // namespace quorvane::tools
