/*
 * Tests the channel catalogue and the frame layouts that fill it. Channels below 10 belong to the
 * short frame and the rest to the long frame. The long frame's first ten channels repeat the short
 * frame's captions and units. The layout test walks every field row of both frames. It checks each
 * row against frame lengths of 97 and 214 bytes and against the on-board clock, and counts every
 * channel the row fills. The group test pins which three channels a selection charts.
 */
#include "telemetry/channel_catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "support/case_names.h"
#include "telemetry/frame_layout.h"

namespace quorvane {
namespace {

TEST(ChannelCatalogue, FrameKindSplitsAtChannelTen) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    // Channel 10 is the first long-frame channel, and FrameKindOfChannel must agree with the
    // catalogue entry.
    EXPECT_EQ(Channel(channel).frame, channel < 10 ? FrameKind::Short : FrameKind::Long) << channel;
    EXPECT_EQ(FrameKindOfChannel(channel), Channel(channel).frame) << channel;
  }
}

TEST(ChannelCatalogue, KeepsTheListedQuirks) {
  // Captions and units are pinned exactly as stored, repeated and odd ones included.
  EXPECT_EQ(Channel(0).caption, "Firmware Version");
  EXPECT_EQ(Channel(10).caption, "Firmware Version");
  EXPECT_EQ(Channel(44).caption, "est Attitude q4");
  // Channels 45..49 carry a single space as their unit while 50 carries an empty string;
  // IsWrittenUnit treats both as no unit.
  for (int channel = 45; channel <= 49; ++channel) EXPECT_EQ(Channel(channel).unit, " ") << channel;
  EXPECT_EQ(Channel(50).unit, "");
  for (int channel = 54; channel <= 59; ++channel)
    EXPECT_EQ(Channel(channel).caption, "Attitude Status");
  for (int channel = 81; channel <= 86; ++channel)
    EXPECT_EQ(Channel(channel).caption, "Deploy Status");
  EXPECT_EQ(Channel(8).unit, "");
  EXPECT_EQ(Channel(9).unit, "mV");
  EXPECT_EQ(Channel(19).unit, "mV");
  EXPECT_EQ(Channel(89).caption, "UHF Ant Release trial");
}

TEST(ChannelCatalogue, LongFrameRepeatsTheShortFrameCaptionsAndUnits) {
  for (int channel = 0; channel < 10; ++channel) {
    // Channel k and channel k + 10 share caption and unit for k in 0..9.
    EXPECT_EQ(Channel(channel).caption, Channel(channel + 10).caption);
    EXPECT_EQ(Channel(channel).unit, Channel(channel + 10).unit);
  }
}

TEST(ChannelCatalogue, DisplayKindsFollowTheChannel) {
  std::set<int> flags, texts;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const ChannelInfo& info = Channel(channel);
    if (info.display == DisplayKind::Flag) flags.insert(channel);
    if (info.display == DisplayKind::TextByValue) {
      texts.insert(channel);
      // Only TextByValue channels carry a names list; every other kind leaves it empty.
      EXPECT_FALSE(info.names.empty()) << channel;
    } else {
      EXPECT_TRUE(info.names.empty()) << channel;
    }
  }
  EXPECT_EQ(texts, (std::set<int>{1, 8, 60, 61, 66}));
  EXPECT_EQ(flags, (std::set<int>{21, 22, 23, 24, 25, 26, 27, 28, 81, 82, 83, 84, 85, 86, 87, 88}));
}

TEST(ChannelCatalogue, UnitsAreFromTheKnownSet) {
  // Any unit outside this set fails, with the caption in the message.
  const std::set<std::string_view> units = {"", " ", "km", "km/s", "mV", "mA", "C"};
  for (const ChannelInfo& info : kChannels) EXPECT_TRUE(units.contains(info.unit)) << info.caption;
  EXPECT_FALSE(IsWrittenUnit(" "));
  EXPECT_FALSE(IsWrittenUnit(""));
  EXPECT_TRUE(IsWrittenUnit("km/s"));
}

// Every channel is filled exactly once by its own frame kind, and every field lies inside
// the stored part of its frame.
TEST(FrameLayouts, FillEveryChannelOnceInsideTheFrame) {
  std::array<int, kChannelCount> filled{};
  for (FrameKind kind : {FrameKind::Short, FrameKind::Long}) {
    const int frameLength = kind == FrameKind::Short ? 97 : 214;
    for (const FieldRow& row : FrameLayout(kind)) {
      // The last byte is the first field's position, plus (count - 1) strides, plus the reader's
      // width less one. For example, a row at 36 with count 3, stride 4 and a 4-byte reader ends
      // at 36 + 8 + 3 = 47.
      const int lastByte = row.position + (row.count - 1) * row.stride + FieldWidth(row.reader) - 1;
      EXPECT_GE(row.position, 2);
      EXPECT_LE(lastByte, frameLength);
      // The clock takes six bytes from kObcTimePosition. A field overlaps it unless it ends before
      // the clock or starts after it.
      EXPECT_FALSE(row.position <= kObcTimePosition + 5 && lastByte >= kObcTimePosition)
          << "field at " << row.position << " overlaps the on-board clock";
      // One field may fill more than one channel, so a row covers count times the reader's
      // channels per field.
      const int channels = row.count * ChannelsPerField(row.reader);
      for (int k = 0; k < channels; ++k) {
        const int channel = row.firstChannel + k;
        // ASSERT stops the test before filled is indexed past its end.
        ASSERT_LT(channel, kChannelCount);
        EXPECT_EQ(Channel(channel).frame, kind) << channel;
        ++filled[static_cast<std::size_t>(channel)];
      }
    }
  }
  // A channel counted 0 is never decoded; one counted 2 is written twice.
  for (int channel = 0; channel < kChannelCount; ++channel)
    EXPECT_EQ(filled[channel], 1) << channel;
}

struct GroupCase {
  int selected;
  // nullopt means the selection charts no group.
  std::optional<std::array<int, 3>> charted;
};

class ChannelGroupTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ChannelGroupTest, ChartsTheGroupOfTheSelection) {
  // For example 13 charts 12, 13 and 14, and 70 charts every other channel, 68, 70 and 72. Channel
  // 72 belongs to both the 68 and 69 groups, yet selecting it charts nothing.
  EXPECT_EQ(ChannelGroupOf(GetParam().selected), GetParam().charted);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ChannelGroupTest,
    ::testing::Values(GroupCase{13, {{12, 13, 14}}}, GroupCase{17, {{15, 16, 17}}},
                      GroupCase{35, {{35, 36, 37}}}, GroupCase{40, {{38, 39, 40}}},
                      GroupCase{46, {{45, 46, 47}}}, GroupCase{50, {{48, 49, 50}}},
                      GroupCase{51, {{51, 52, 53}}}, GroupCase{70, {{68, 70, 72}}},
                      GroupCase{68, {{68, 70, 72}}}, GroupCase{71, {{69, 71, 72}}},
                      GroupCase{72, std::nullopt}, GroupCase{5, std::nullopt},
                      GroupCase{2, std::nullopt}, GroupCase{-1, std::nullopt}),
    [](const auto& info) {
      return testing::CaseName("Channel" + std::to_string(info.param.selected));
    });

}  // namespace
}  // namespace quorvane
