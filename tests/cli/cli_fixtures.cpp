/*
 * Builds test frames by setting bytes at fixed offsets of a FrameChunk, and supplies the CSV texts
 * the decoder is expected to print for the known long frame. Offset 28 appears as channel 10 and
 * offset 61 as channel 19 in the expected fields. KnownLongFrameCsvFields must be kept in step
 * with KnownLongFrame whenever either changes.
 */
#include "cli_fixtures.h"

namespace quorvane::testing {

Bytes KnownLongFrame() {
  return FrameChunk::Long()
      .Set(28, {7})
      .SetU32(36, static_cast<std::uint32_t>(-250))      // -0.0025 km
      .SetU32(40, 123456)                                // 1.23456 km
      .SetU32(44, static_cast<std::uint32_t>(-2500000))  // -25 km
      .SetU16(61, 8123)
      .Set(65, {0x81})  // switch #1 and the boom switch
      .SetF32(90, 0.5f)
      .SetF32(106, 0.1f)  // gyro bias roll, channel 45
      .Set(142, {0x02})   // sunlit
      .SetU32(160, 4000000000u)
      .Set(164, {0xFF})  // -1 C
      .Set(177, {0x02})  // boom deployed
      .bytes();
}

std::map<int, std::string> KnownLongFrameCsvFields(char mark) {
  // Swaps the character three places from the end for the decimal mark, so every text must end in
  // two decimals. For example, "-25.00" with ',' becomes "-25,00".
  const auto number = [mark](std::string text) {
    text[text.size() - 3] = mark;
    return text;
  };
  return {{10, number("7.00")},          {13, number("1.23")},  {14, number("-25.00")},
          {19, number("8123.00")},       {21, number("1.00")},  {28, number("1.00")},
          {41, number("0.50")},          {45, number("0.10")},  {60, number("1.00")},
          {67, number("4000000000.00")}, {68, number("-1.00")}, {87, number("1.00")}};
}

// Offset 60 holds the battery mode given by the caller, and offset 61 the 7999 mV voltage.
Bytes KnownShortFrame(std::uint8_t batteryMode) {
  return FrameChunk::Short()
      .Set(28, {3})
      .Set(35, {1})
      .Set(60, {batteryMode})
      .SetU16(61, 7999)
      .bytes();
}

Bytes LongFrameWithFirmware(std::uint8_t firmware) {
  return FrameChunk::Long().Set(28, {firmware}).bytes();
}

}  // namespace quorvane::testing
