/*
 * Passes KISS bytes to the splitter, whose callbacks unescape each piece into the reused chunk_
 * and hand it, or an oversized piece's length, to the sink unless it has stopped.
 */
#include "capture/kiss_deframer.h"

namespace quorvane {

KissDeframer::KissDeframer(ChunkSink& sink)
    : sink_(sink),
      splitter_(
          [this](std::span<const std::uint8_t> piece) {
            if (sink_.Stopped()) return;
            UnescapeKiss(piece, chunk_);
            sink_.AcceptChunk(chunk_);
          },
          [this](std::size_t length) {
            if (!sink_.Stopped()) sink_.AcceptOversizedChunk(length);
          }) {}

void KissDeframer::Feed(std::span<const std::uint8_t> bytes) {
  if (!sink_.Stopped()) splitter_.Feed(bytes);
}

}  // namespace quorvane
