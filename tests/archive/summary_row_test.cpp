#include "archive/summary_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvane::testing {
namespace {

// Channels as a store keeps them: an empty one, a constant, a full one and one whose only
// values were not numbers (left out, so empty as well).
std::vector<ChannelStats> MixedChannels() {
  std::vector<ChannelStats> channels(6);
  channels[1].Add(3.25);
  channels[1].Add(3.25);
  channels[1].Add(3.25);
  for (const double value : {-1.5, 7.0, 2.0}) channels[2].Add(value);
  channels[3].Add(std::numeric_limits<double>::quiet_NaN());
  channels[3].Add(std::numeric_limits<double>::infinity());
  for (const double value : {-300.0, 70000.0, 4294967295.0}) channels[4].Add(value);
  for (int i = 0; i < 200; ++i) channels[5].Add(1);
  return channels;
}

TEST(SummaryRowEncoding, ChannelsComeBackAsTheyWent) {
  const std::vector<ChannelStats> channels = MixedChannels();
  const std::vector<std::uint8_t> bytes = EncodeChannelStats(channels);
  std::vector<ChannelStats> decoded;
  ASSERT_TRUE(DecodeChannelStats(bytes, 6, decoded));
  ASSERT_EQ(decoded.size(), 6U);
  EXPECT_EQ(decoded[0].count, 0);
  EXPECT_EQ(decoded[1].count, 3);
  EXPECT_EQ(decoded[1].Mean(), 3.25);
  EXPECT_EQ(decoded[2].count, 3);
  EXPECT_EQ(decoded[2].min, -1.5);
  EXPECT_EQ(decoded[2].max, 7.0);
  EXPECT_EQ(decoded[2].sum, 7.5);
  EXPECT_EQ(decoded[3].count, 0);
  EXPECT_EQ(decoded[4].min, -300.0);
  EXPECT_EQ(decoded[4].max, 4294967295.0);
  EXPECT_EQ(decoded[4].sum, 4295036995.0);
  EXPECT_EQ(decoded[5].count, 200);
  EXPECT_EQ(decoded[5].Mean(), 1.0);
  // Tag and count, then doubles in 8 bytes and whole numbers in as few as they need: 3.25 in
  // 10 bytes, the three doubles in 26, the whole numbers in 14 and a constant flag over 200
  // frames in 4.
  EXPECT_EQ(bytes.size(), 1 + 10 + 26 + 1 + 14 + 4U);
}

// A damaged row is refused, never read past its end.
TEST(SummaryRowEncoding, DamagedBytesAreRefused) {
  const std::vector<std::uint8_t> good = EncodeChannelStats(MixedChannels());
  struct Damage {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int channels;
  };
  std::vector<std::uint8_t> badTag = good;
  badTag[1] = 7;
  std::vector<std::uint8_t> zeroCount = good;
  zeroCount[2] = 0;
  for (const Damage& damage : {
           Damage{"cut in a value", {good.begin(), good.begin() + 30}, 6},
           Damage{"cut in the last value", {good.begin(), good.end() - 1}, 6},
           Damage{"cut before a channel", {good.begin(), good.begin() + 52}, 6},
           Damage{"bytes left over", good, 5},
           Damage{"unknown tag", badTag, 6},
           Damage{"count of zero", zeroCount, 6},
       }) {
    std::vector<ChannelStats> decoded;
    EXPECT_FALSE(DecodeChannelStats(damage.bytes, damage.channels, decoded)) << damage.name;
  }
}

}  // namespace
}  // namespace quorvane::testing
