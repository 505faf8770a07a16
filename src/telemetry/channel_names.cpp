/*
 * Builds one name per channel from its frame prefix and its catalogue caption, numbering captions
 * that repeat within a frame. ChannelNames fills the whole table on first use as a function-local
 * static. ChannelName and FindChannelByName both read the names from that table.
 */
#include "telemetry/channel_names.h"

#include <array>

#include "telemetry/channel_catalogue.h"

namespace quorvane {
namespace {

std::string_view KindPrefix(FrameKind kind) { return kind == FrameKind::Short ? "short:" : "long:"; }

// How many channels before this one in the same frame share its caption.
int EarlierTwins(int channel) {
  const ChannelInfo& info = Channel(channel);
  int twins = 0;
  for (int earlier = 0; earlier < channel; ++earlier) {
    const ChannelInfo& other = Channel(earlier);
    if (other.frame == info.frame && other.caption == info.caption) ++twins;
  }
  return twins;
}

std::string MakeChannelName(int channel) {
  const ChannelInfo& info = Channel(channel);
  std::string name(KindPrefix(info.frame));
  name += info.caption;
  // Twins count only within one frame. Channel 10 stays "long:Firmware Version" despite channel 0,
  // since that one is in the short frame, while channel 55 becomes "long:Attitude Status #2" after
  // channel 54.
  if (const int twins = EarlierTwins(channel); twins > 0) name += " #" + std::to_string(twins + 1);
  return name;
}

const std::array<std::string, kChannelCount>& ChannelNames() {
  static const std::array<std::string, kChannelCount> names = [] {
    std::array<std::string, kChannelCount> made;
    for (int channel = 0; channel < kChannelCount; ++channel) {
      made[static_cast<std::size_t>(channel)] = MakeChannelName(channel);
    }
    return made;
  }();
  return names;
}

}  // namespace

const std::string& ChannelName(int channel) {
  // at() throws std::out_of_range for a channel outside the table.
  return ChannelNames().at(static_cast<std::size_t>(channel));
}

std::optional<int> FindChannelByName(std::string_view name) {
  const auto& names = ChannelNames();
  for (std::size_t channel = 0; channel < names.size(); ++channel) {
    // The lowest channel whose name matches exactly is returned.
    if (names[channel] == name) return static_cast<int>(channel);
  }
  return std::nullopt;
}

}  // namespace quorvane
