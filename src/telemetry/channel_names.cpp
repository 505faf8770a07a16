#include "telemetry/channel_names.h"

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

}  // namespace

std::string ChannelName(int channel) {
  const ChannelInfo& info = Channel(channel);
  std::string name(KindPrefix(info.frame));
  name += info.caption;
  if (const int twins = EarlierTwins(channel); twins > 0) name += " #" + std::to_string(twins + 1);
  return name;
}

std::optional<int> FindChannelByName(std::string_view name) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (ChannelName(channel) == name) return channel;
  }
  return std::nullopt;
}

}  // namespace quorvane
