#include "capture/kiss_deframer.h"

#include <gtest/gtest.h>

#include "capture/capture_loader.h"
#include "support/frame_builder.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::Capture;
using testing::FrameChunk;

// A chunk of 2^32 + 98 bytes: were its length cut to 32 bits it would read as 98, the length
// of a short frame. It is fed in blocks of one reused buffer, as a file is read, so the test
// holds one block however long the chunk is.
TEST(KissDeframer, AChunkPastFourGibibytesIsDroppedAsOversizedNotDecodedAsAShortFrame) {
  SharedState state;
  StartBatch(state);
  int records = 0;
  LoaderHooks hooks;
  hooks.onRecord = [&](FrameKind, int, const TelemetryRecord&) { ++records; };
  FrameIntake intake(state, hooks);
  KissDeframer deframer(intake);

  constexpr std::uint64_t kChunkLength = (std::uint64_t{1} << 32) + 98;
  const Bytes block(kCaptureReadBlock, 0x41);
  deframer.Feed(Bytes{kFend});
  for (std::uint64_t fed = 0; fed < kChunkLength;) {
    const std::size_t step =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), kChunkLength - fed));
    deframer.Feed(std::span<const std::uint8_t>(block.data(), step));
    fed += step;
    ASSERT_LE(deframer.PendingBytes(), kMaxPieceBytes) << "after " << fed << " bytes";
  }
  deframer.Feed(Bytes{kFend});

  EXPECT_EQ(intake.counters().oversizedChunks, 1);
  EXPECT_EQ(intake.counters().shortFrames, 0);
  EXPECT_EQ(intake.counters().chunks, 0);
  EXPECT_EQ(records, 0);

  // Loading goes on after the dropped chunk.
  deframer.Feed(Capture({FrameChunk::Short().bytes()}));
  EXPECT_EQ(intake.counters().shortFrames, 1);
  EXPECT_EQ(records, 1);
}

}  // namespace
}  // namespace quorvane
