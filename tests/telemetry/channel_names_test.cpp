/*
 * Checks that every channel has a unique name, that FindChannelByName maps each name back to its
 * channel, and that lookup matches only exact names.
 */
#include "telemetry/channel_names.h"

#include <gtest/gtest.h>

#include <set>

#include "telemetry/shared_state.h"

namespace quorvane {
namespace {

TEST(ChannelNames, EveryNameIsUniqueAndLeadsBackToItsChannel) {
  std::set<std::string> seen;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const std::string name = ChannelName(channel);
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(FindChannelByName(name), channel) << name;
  }
}

TEST(ChannelNames, NameTheFrameKindAndNumberRepeatedCaptionsInOrder) {
  const struct {
    int channel;
    const char* name;
  } cases[] = {
      {8, "short:Battery Mode"},          {19, "long:Battery Voltage"},
      {21, "long:Pow SW #1"},             {54, "long:Attitude Status"},
      {55, "long:Attitude Status #2"},    {59, "long:Attitude Status #6"},
      {81, "long:Deploy Status"},         {86, "long:Deploy Status #6"},
      {68, "long:Solar +X Temp"},         {90, "long:Boom Release trial"},
  };
  // A repeated caption gets " #n" from its second use on, so the first is unnumbered and "#1"
  // names nothing.
  for (const auto& c : cases) EXPECT_EQ(ChannelName(c.channel), c.name) << c.channel;
}

TEST(ChannelNames, RefuseWhatNamesNoChannel) {
  for (const char* name : {"", "Battery Voltage", "LONG:Battery Voltage", "long:battery voltage",
                           "long:Attitude Status #1", "long:Attitude Status #7", "short:Curr UHF",
                           "long:Battery Voltage "}) {
    // Matching is exact: the frame prefix, letter case, the numbering and a trailing space all
    // count.
    EXPECT_EQ(FindChannelByName(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace quorvane
