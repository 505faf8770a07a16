#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvane {

// Where the unescaped chunks of a source go: a capture file, the live link from a TNC and
// other frame sources all hand their chunks to one sink, which applies the chunk rules.
class ChunkSink {
 public:
  virtual ~ChunkSink() = default;
  // One whole chunk after unescaping, never empty.
  virtual void AcceptChunk(std::span<const std::uint8_t> chunk) = 0;
  // A piece that was too long to hold; only its escaped length is known.
  virtual void AcceptOversizedChunk(std::size_t escapedLength) = 0;
  // True once the sink takes nothing more, so a source can stop reading.
  virtual bool Stopped() const { return false; }
};

}  // namespace quorvane
