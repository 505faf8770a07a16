/*
 * Tests the big-endian readers, the little-endian AssembleNumber, FlagBit and HexByte against
 * hand-built byte buffers. Every buffer carries an unused byte at index 0, so position 1 is the
 * first data byte, as the readers' 1-based positions expect. The integer readers throw
 * std::out_of_range when a field runs past the buffer. ReadF32BE takes missing bytes as zero
 * instead. AssembleNumber reports bad ranges through a callback and returns -1.
 */
#include "telemetry/byte_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "support/frame_builder.h"
#include "telemetry/value_text.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::HexBytes;

// A frame buffer whose positions 1..n hold the given bytes (index 0 is unused).
Bytes FrameOf(std::string_view hex) {
  // The leading zero fills index 0, so the hex bytes land at positions 1..n.
  Bytes frame{0};
  const Bytes bytes = HexBytes(hex);
  frame.insert(frame.end(), bytes.begin(), bytes.end());
  return frame;
}

struct IntegerCase {
  const char* name;
  // All the readers under test share this signature and return a double, so one parameter table
  // covers 16- and 32-bit, signed and unsigned reads.
  double (*reader)(std::span<const std::uint8_t>, int);
  const char* hex;
  double expected;
};

class IntegerReaderTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerReaderTest, ReadsBigEndianAtPositionOne) {
  const IntegerCase& c = GetParam();
  // Position 1 is the first hex byte; for example "01 00" read by ReadU16BE is 0x0100, which is
  // 256.
  EXPECT_EQ(c.reader(FrameOf(c.hex), 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, IntegerReaderTest,
    ::testing::Values(IntegerCase{"U16Max", ReadU16BE, "FF FF", 65535},
                      IntegerCase{"U16HighByte", ReadU16BE, "01 00", 256},
                      IntegerCase{"S32MinusOne", ReadS32BE, "FF FF FF FF", -1},
                      IntegerCase{"S32Min", ReadS32BE, "80 00 00 00", -2147483648.0},
                      IntegerCase{"S32Max", ReadS32BE, "7F FF FF FF", 2147483647},
                      IntegerCase{"S32Small", ReadS32BE, "00 00 01 02", 258},
                      IntegerCase{"U32Max", ReadU32BE, "FF FF FF FF", 4294967295.0},
                      IntegerCase{"U32SignBitOnly", ReadU32BE, "80 00 00 00", 2147483648.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadF32BE, ReadsIeeeSinglePrecision) {
  EXPECT_EQ(ReadF32BE(FrameOf("3F 80 00 00"), 1), 1.0f);
  EXPECT_EQ(ReadF32BE(FrameOf("C0 00 00 00"), 1), -2.0f);
  // The expected text is the widened float written to fifteen significant digits, so the float's
  // own rounding shows in the last digits.
  EXPECT_EQ(FormatNumber(ReadF32BE(FrameOf("40 49 0F DB"), 1), '.'), "3.14159274101257");
  // The single-precision value is widened without change, not rounded to 0.1.
  EXPECT_EQ(FormatNumber(ReadF32BE(FrameOf("3D CC CC CD"), 1), '.'), "0.100000001490116");
}

TEST(ReadF32BE, TakesBytesOutsideTheBufferAsZero) {
  // Only the first byte lies inside: 3F 00 00 00.
  EXPECT_EQ(ReadF32BE(FrameOf("3F"), 1), 0.5f);
  // A negative position puts every byte outside the buffer, so the result is 0.0f rather than a
  // throw.
  EXPECT_EQ(ReadF32BE(FrameOf("3F 80"), -5), 0.0f);
}

TEST(ReadS8, ReadsTwosComplement) {
  EXPECT_EQ(ReadS8(FrameOf("80"), 1), -128);
  EXPECT_EQ(ReadS8(FrameOf("7F"), 1), 127);
  EXPECT_EQ(ReadS8(FrameOf("FF"), 1), -1);
}

TEST(IntegerReaders, ThrowAtTheBufferEdges) {
  const Bytes frame = FrameOf("01 02 03 04");  // positions 1..4
  EXPECT_EQ(ReadU16BE(frame, 3), 0x0304);
  // A 16-bit read at position 4 needs positions 4 and 5, but the buffer holds indices 0..4, so it
  // throws.
  EXPECT_THROW(ReadU16BE(frame, 4), std::out_of_range);
  EXPECT_EQ(ReadS32BE(frame, 1), 0x01020304);
  EXPECT_THROW(ReadS32BE(frame, 2), std::out_of_range);
  // Negative positions throw for the integer readers, unlike ReadF32BE.
  EXPECT_THROW(ReadU32BE(frame, -1), std::out_of_range);
  EXPECT_EQ(ReadS8(frame, 4), 4);
  EXPECT_THROW(ReadS8(frame, 5), std::out_of_range);
}

TEST(AssembleNumber, ReadsLittleEndianWithTheSignOnTheTopByte) {
  const Bytes b = {0, 0x04, 0x03, 0x02, 0x81};  // 1-based: b(1)..b(4)
  // b(1) is the least significant byte, so 04 03 02 81 gives 0x81020304. With true the top bit
  // counts as value; with false the same bits read as a negative int32.
  EXPECT_EQ(AssembleNumber(b, 1, 4, true), 0x81020304);
  EXPECT_EQ(AssembleNumber(b, 1, 4, false),
            static_cast<double>(static_cast<std::int32_t>(0x81020304)));
  // A last index of 0 means the array's upper bound.
  EXPECT_EQ(AssembleNumber(b, 1, 0, true), 0x81020304);
  // One byte comes back unsigned whatever the flag says.
  EXPECT_EQ(AssembleNumber(b, 4, 4, false), 0x81);
}

TEST(AssembleNumber, ReportsBadRangesAndReturnsMinusOne) {
  const Bytes b = {0, 1, 2, 3, 4};
  std::vector<std::string> messages;
  const BadRangeReporter report = [&](std::string_view m) { messages.emplace_back(m); };
  // A start after the end is reported once and gives -1.
  EXPECT_EQ(AssembleNumber(b, 3, 2, true, report), -1);
  EXPECT_EQ(AssembleNumber(b, -1, 2, true, report), -1);
  ASSERT_EQ(messages.size(), 2u);
  // Only the first message's text is pinned.
  EXPECT_EQ(messages[0], "Start record can not be greater then End record...!");
  // An index past the array is no bad range: it gives 0 and no message.
  EXPECT_EQ(AssembleNumber(b, 1, 7, true, report), 0);
  EXPECT_EQ(messages.size(), 2u);
}

TEST(FlagBit, TakesBitsSevenDownToZero) {
  const std::uint8_t flags = 0xA5;  // 1010 0101
  const double expected[] = {1, 0, 1, 0, 0, 1, 0, 1};
  // Bit 7 is the most significant: 0xA5 gives 1 for bit 7 and 0 for bit 6, so expected is indexed
  // by 7 - bit.
  for (int bit = 7; bit >= 0; --bit) EXPECT_EQ(FlagBit(flags, bit), expected[7 - bit]) << bit;
}

TEST(HexByte, AlwaysTwoUpperCaseDigits) {
  // Values below 16 get a leading zero.
  EXPECT_EQ(HexByte(0), "00");
  EXPECT_EQ(HexByte(10), "0A");
  EXPECT_EQ(HexByte(171), "AB");
  EXPECT_EQ(HexByte(255), "FF");
}

}  // namespace
}  // namespace quorvane
