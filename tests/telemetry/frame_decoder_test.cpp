/*
 * Exercises DecodeFrame on short and long frames built with FrameChunk, and the record tables it
 * fills. Place copies a chunk into SharedState's frame buffer from index 1, so the positions given
 * to Set are buffer indices. DecodeFrame then reads fields at fixed positions into the next record
 * of the frame kind's table. StartBatch runs before every decode here. It resets the counts
 * without clearing stored records, and a full table refuses further frames.
 */
#include "telemetry/frame_decoder.h"

#include <gtest/gtest.h>

#include "support/frame_builder.h"

namespace quorvane {
namespace {

using testing::FrameChunk;

// Puts a chunk into the frame buffer as the loader leaves it (all but its last byte).
void Place(SharedState& state, const FrameChunk& chunk) {
  const auto& bytes = chunk.bytes();
  // FrameLength leaves out the chunk's last byte, which is not copied.
  state.FrameLength = bytes.size() - 1;
  std::copy(bytes.begin(), bytes.end() - 1, state.FrameBytes.begin() + 1);
}

TEST(DecodeFrameShort, ReadsEveryField) {
  SharedState state;
  StartBatch(state);
  state.LastRxTime = "2018-12-09 13:45:07";
  FrameChunk frame = FrameChunk::Short();
  frame.Set(28, {3})
      .Set(29, {0x12, 0x0C, 0x09, 0x0D, 0x2D, 0x07})
      .Set(35, {1})
      .SetU32(36, 0x80000000)
      .SetU32(40, 1)
      .SetU32(44, static_cast<std::uint32_t>(-700000000))
      .SetU32(56, 750000)
      .Set(60, {2})
      .SetU16(61, 8123);
  Place(state, frame);
  ASSERT_EQ(DecodeFrame(state, FrameKind::Short), DecodeStatus::Stored);
  ASSERT_EQ(state.ShortCount, 1);
  const TelemetryRecord& r = state.ShortRecords[0];
  EXPECT_EQ(r.RxTime, "2018-12-09 13:45:07");
  EXPECT_EQ(r.ObcTime, "2018/12/09 13:45:07");
  EXPECT_EQ(r.Values[0], 3);
  EXPECT_EQ(r.Values[1], 1);
  // 0x80000000 read as signed is -2147483648, scaled by 0.00001 to -21474.83648.
  EXPECT_EQ(r.Values[2], -2147483648.0 * 0.00001);
  EXPECT_EQ(r.Values[2], -21474.83648);
  EXPECT_EQ(r.Values[3], 0.00001);
  EXPECT_EQ(r.Values[4], -700000000 * 0.00001);
  EXPECT_EQ(r.Values[7], 750000 * 0.00001);
  EXPECT_EQ(r.Values[8], 2);
  EXPECT_EQ(r.Values[9], 8123);
  // A short frame leaves every long-frame channel at zero.
  for (int channel = 10; channel < kChannelCount; ++channel) EXPECT_EQ(r.Values[channel], 0);
}

TEST(DecodeFrameLong, ReadsEveryKindOfField) {
  SharedState state;
  StartBatch(state);
  FrameChunk frame = FrameChunk::Long();
  frame.Set(28, {5})
      .Set(29, {0xFF, 5, 1, 0, 0, 0})
      .Set(35, {1})
      .SetU32(36, 123456789)
      .Set(60, {4})
      .SetU16(61, 7400)
      .SetU16(63, 65535)
      .Set(65, {0x81})
      .SetU16(66, 10)
      .SetU16(88, 88)
      .SetF32(90, 0.5f)
      .SetF32(138, -1.25f)
      .Set(142, {0x02})
      .SetF32(143, 2.0f)
      .SetF32(155, 3.0f)
      .Set(159, {1})
      .SetU32(160, 4000000000u)
      .Set(164, {0xFF})
      .Set(176, {0x7F})
      .Set(177, {0x01})
      .Set(178, {3})
      .Set(179, {250});
  Place(state, frame);
  ASSERT_EQ(DecodeFrame(state, FrameKind::Long), DecodeStatus::Stored);
  const TelemetryRecord& r = state.LongRecords[0];
  EXPECT_EQ(r.ObcTime, "2255/05/01 00:00:00");
  EXPECT_EQ(r.Values[10], 5);
  EXPECT_EQ(r.Values[11], 1);
  EXPECT_EQ(r.Values[12], 123456789 * 0.00001);
  EXPECT_EQ(r.Values[18], 4);
  EXPECT_EQ(r.Values[19], 7400);
  EXPECT_EQ(r.Values[20], 65535);
  const double powerSwitches[] = {1, 0, 0, 0, 0, 0, 0, 1};
  // Byte 0x81 at 65 fills channels 21..28 from bit 7 down, giving 1, 0, 0, 0, 0, 0, 0, 1.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(r.Values[21 + k], powerSwitches[k]) << 21 + k;
  EXPECT_EQ(r.Values[29], 10);
  EXPECT_EQ(r.Values[40], 88);
  EXPECT_EQ(r.Values[41], 0.5);
  EXPECT_EQ(r.Values[53], -1.25);
  // 0x02 at 142 has only bit 1 set, which lands on channel 60, the seventh of 54..61.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(r.Values[54 + k], k == 6 ? 1 : 0) << 54 + k;
  EXPECT_EQ(r.Values[62], 2.0);
  EXPECT_EQ(r.Values[65], 3.0);
  EXPECT_EQ(r.Values[66], 1);
  EXPECT_EQ(r.Values[67], 4000000000.0);
  // Byte 0xFF at 164 is read as signed, giving -1.
  EXPECT_EQ(r.Values[68], -1);
  EXPECT_EQ(r.Values[80], 127);
  // 0x01 at 177 sets only bit 0, so only channel 88 of 81..88 is 1.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(r.Values[81 + k], k == 7 ? 1 : 0) << 81 + k;
  EXPECT_EQ(r.Values[89], 3);
  EXPECT_EQ(r.Values[90], 250);
}

TEST(ObcTime, WritesTwoDigitsAtLeast) {
  std::vector<std::uint8_t> frame(40, 0);
  const std::uint8_t clock[] = {18, 5, 100, 9, 0, 7};
  std::copy(std::begin(clock), std::end(clock), frame.begin() + 29);
  // A field of 100 is written in full with three digits, not cut to two.
  EXPECT_EQ(FormatObcTime(frame), "2018/05/100 09:00:07");
  // 99 is the last value written with two digits.
  frame[29 + 3] = 99;
  EXPECT_EQ(FormatObcTime(frame), "2018/05/100 99:00:07");
}

TEST(RecordTables, ANewBatchOverwritesFromTheStartAndKeepsTheRest) {
  SharedState state;
  StartBatch(state);
  for (std::uint8_t version : {1, 2, 3}) {
    Place(state, FrameChunk::Long().Set(28, {version}));
    DecodeFrame(state, FrameKind::Long);
  }
  Place(state, FrameChunk::Short().Set(28, {9}));
  DecodeFrame(state, FrameKind::Short);
  StartBatch(state);
  Place(state, FrameChunk::Long().Set(28, {7}));
  DecodeFrame(state, FrameKind::Long);
  // After the second StartBatch only one long record counts, and the new record overwrote slot 1.
  EXPECT_EQ(state.LongCount, 1);
  EXPECT_EQ(state.ShortCount, 0);
  EXPECT_EQ(RecordAt(state, FrameKind::Long, 1)->Values[10], 7);
  EXPECT_EQ(RecordAt(state, FrameKind::Long, 3)->Values[10], 3) << "above the count stays";
  EXPECT_EQ(RecordAt(state, FrameKind::Short, 1)->Values[0], 9);
  // RecordAt is 1-based: index 0 and 1001, past the table, give nullptr.
  EXPECT_EQ(RecordAt(state, FrameKind::Long, 1001), nullptr);
  EXPECT_EQ(RecordAt(state, FrameKind::Long, 0), nullptr);
}

TEST(RecordTables, ShortCountHoldsNoValueUntilTheFirstBatch) {
  SharedState state;
  // Before any batch the short count is 0 but its text is empty, while the long count's text is
  // "0".
  EXPECT_EQ(RecordCount(state, FrameKind::Short), 0);
  EXPECT_EQ(RecordCountText(state, FrameKind::Short), "");
  EXPECT_EQ(RecordCountText(state, FrameKind::Long), "0");
  StartBatch(state);
  EXPECT_EQ(RecordCountText(state, FrameKind::Short), "0");
}

TEST(RecordTables, AFullTableRefusesTheNextFrame) {
  // A table size of 1 makes the second frame the first to overflow.
  SharedState state(1);
  StartBatch(state);
  Place(state, FrameChunk::Short());
  EXPECT_EQ(DecodeFrame(state, FrameKind::Short), DecodeStatus::Stored);
  // The same buffer decoded again is refused, and the count stays at 1.
  EXPECT_EQ(DecodeFrame(state, FrameKind::Short), DecodeStatus::TableFull);
  EXPECT_EQ(state.ShortCount, 1);
}

}  // namespace
}  // namespace quorvane
