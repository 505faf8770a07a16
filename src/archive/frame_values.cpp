#include "archive/frame_values.h"

#include <algorithm>

#include "telemetry/frame_decoder.h"

namespace quorvane {

const std::array<double, kChannelCount>* FrameValueDecoder::Decode(
    std::span<const std::uint8_t> chunk) {
  const ArchivedFrameKind kind = KindOfChunk(chunk);
  if (kind == ArchivedFrameKind::Other) return nullptr;
  // Stored as the intake stores a chunk: positions 1.., the last byte left out.
  state_.FrameLength = chunk.size() - 1;
  if (state_.FrameBytes.size() < chunk.size()) state_.FrameBytes.resize(chunk.size(), 0);
  std::copy(chunk.begin(), chunk.end() - 1, state_.FrameBytes.begin() + 1);
  const FrameKind frameKind = kind == ArchivedFrameKind::Short ? FrameKind::Short : FrameKind::Long;
  DecodeFrame(state_, frameKind);
  return &LatestRecord(state_, frameKind).Values;
}

}  // namespace quorvane
