/*
 * Tests TimeTagStamper, which sits in front of a ChunkSink and passes each received chunk on. When
 * a frame arrives with no time tag right before it, the stamper first hands on a text tag built
 * from its clock function. A CollectingSink records everything handed on, so each case compares
 * the whole output sequence. The clock used here returns a later second on each call, so the times
 * in the stamps show how often, and when, the stamper read the clock.
 */
#include "capture/time_tag_stamper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/frame_builder.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::HexBytes;
using testing::TextTimeTag;

// Copies every chunk it is given and records only the length of each oversized chunk, keeping the
// two streams apart for separate checks.
struct CollectingSink : ChunkSink {
  void AcceptChunk(std::span<const std::uint8_t> chunk) override {
    chunks.emplace_back(chunk.begin(), chunk.end());
  }
  void AcceptOversizedChunk(std::size_t length) override { oversized.push_back(length); }
  std::vector<Bytes> chunks;
  std::vector<std::size_t> oversized;
};

// Builds a UTC time on one fixed day, so stamps differ only in the clock fields given.
std::chrono::sys_seconds At(int hour, int minute, int second) {
  using namespace std::chrono;
  return sys_days{year{2026} / December / 13} + hours{hour} + minutes{minute} + seconds{second};
}

// The form the sample capture's tags have: 09, the text, a line feed that is never stored.
Bytes Stamp(std::string_view text) {
  // TextTimeTag's last byte is replaced by a line feed, giving the 09, text, 0A form of the stamps
  // the stamper writes.
  Bytes chunk = TextTimeTag(text);
  chunk.back() = 0x0A;
  return chunk;
}

const Bytes kFrame = HexBytes("00 41 42 43");
const Bytes kOtherFrame = HexBytes("00 51 52");
const Bytes kTncTextTag = TextTimeTag("2018-12-09 13:45:07");
// gr-satellites' form: 09 and milliseconds since 1970, big-endian.
const Bytes kTncBinaryTag = HexBytes("09 00 00 01 67 93 34 3A 58");
const Bytes kStampAt1200 = Stamp("2026-12-13 12:00:00");
const Bytes kStampAt1201 = Stamp("2026-12-13 12:00:01");

struct StampCase {
  const char* name;
  std::vector<Bytes> received;
  std::vector<Bytes> handedOn;
};

class TimeTagStamperTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(TimeTagStamperTest, StampsFramesWithoutATagRightBeforeThem) {
  CollectingSink sink;
  int tick = 0;
  // The clock returns 12:00:00 on its first call and one second more on each later call. In
  // TagHoldsForOneFrame the only stamp reads 12:00:00, which shows the clock is read only when a
  // stamp is added, not for tagged frames.
  TimeTagStamper stamper(sink, [&] { return At(12, 0, tick++); });
  for (const Bytes& chunk : GetParam().received) stamper.AcceptChunk(chunk);
  EXPECT_EQ(sink.chunks, GetParam().handedOn);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TimeTagStamperTest,
    ::testing::Values(
        StampCase{"FrameAlone", {kFrame}, {kStampAt1200, kFrame}},
        StampCase{"TextTagOfTheTnc", {kTncTextTag, kFrame}, {kTncTextTag, kFrame}},
        StampCase{"BinaryTagOfTheTnc", {kTncBinaryTag, kFrame}, {kTncBinaryTag, kFrame}},
        StampCase{"TagHoldsForOneFrame",
                  {kTncTextTag, kFrame, kOtherFrame},
                  {kTncTextTag, kFrame, kStampAt1200, kOtherFrame}},
        StampCase{"EachUntaggedFrameAtItsTime",
                  {kFrame, kOtherFrame},
                  {kStampAt1200, kFrame, kStampAt1201, kOtherFrame}},
        StampCase{"TwoTagsInARow",
                  {kTncTextTag, kTncBinaryTag, kFrame},
                  {kTncTextTag, kTncBinaryTag, kFrame}},
        StampCase{"OneByteNineIsAFrame", {HexBytes("09")}, {kStampAt1200, HexBytes("09")}},
        StampCase{
            "TrailingTagIsPassedOn", {kFrame, kTncTextTag}, {kStampAt1200, kFrame, kTncTextTag}}),
    [](const auto& info) { return std::string(info.param.name); });

// Forget drops the pending tag, so the next frame is stamped as if no tag had come. StampsAdded
// counts that single stamp.
TEST(TimeTagStamper, ForgottenTagHoldsForNoFrame) {
  CollectingSink sink;
  TimeTagStamper stamper(sink, [] { return At(12, 0, 0); });
  stamper.AcceptChunk(kTncTextTag);
  stamper.Forget();
  stamper.AcceptChunk(kFrame);
  EXPECT_EQ(sink.chunks, (std::vector<Bytes>{kTncTextTag, kStampAt1200, kFrame}));
  EXPECT_EQ(stamper.StampsAdded(), 1);
}

// An oversized piece is forwarded as a length only and gets no stamp. It also does not use up the
// pending tag, so the frame after it still counts as tagged.
TEST(TimeTagStamper, OversizedPiecesPassThroughWithoutAStamp) {
  CollectingSink sink;
  TimeTagStamper stamper(sink, [] { return At(12, 0, 0); });
  stamper.AcceptChunk(kTncTextTag);
  stamper.AcceptOversizedChunk(70000);
  stamper.AcceptChunk(kFrame);
  EXPECT_EQ(sink.oversized, std::vector<std::size_t>{70000});
  EXPECT_EQ(sink.chunks, (std::vector<Bytes>{kTncTextTag, kFrame}));
}

TEST(TimeTagStamper, StampHasTheSampleCaptureForm) {
  // The size 21 is the 09 marker, 19 characters of text and the closing line feed.
  const Bytes chunk = TextTimeTagChunk(At(9, 12, 5));
  ASSERT_EQ(chunk.size(), 21u);
  EXPECT_EQ(chunk.front(), 9);
  EXPECT_EQ(std::string(chunk.begin() + 1, chunk.end() - 1), "2026-12-13 09:12:05");
  EXPECT_EQ(chunk.back(), 0x0A);
}

}  // namespace
}  // namespace quorvane
