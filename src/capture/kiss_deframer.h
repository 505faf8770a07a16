#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "capture/chunk_sink.h"
#include "capture/kiss_splitter.h"

namespace quorvane {

// Bytes of a KISS stream in, unescaped chunks out: splits at C0, drops pieces past the length
// limit and undoes the escapes. Blocks may be of any size; a chunk may span several of them.
class KissDeframer {
 public:
  explicit KissDeframer(ChunkSink& sink);
  KissDeframer(const KissDeframer&) = delete;
  KissDeframer& operator=(const KissDeframer&) = delete;

  void Feed(std::span<const std::uint8_t> bytes);
  // Drops the unfinished chunk: at the end of a file, or when a link breaks, so its bytes are
  // never glued to what comes next.
  void DropUnfinished() { splitter_.Reset(); }
  std::size_t PendingBytes() const { return splitter_.PendingBytes(); }

 private:
  ChunkSink& sink_;
  std::vector<std::uint8_t> chunk_;
  KissSplitter splitter_;
};

}  // namespace quorvane
