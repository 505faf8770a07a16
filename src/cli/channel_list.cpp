#include "cli/channel_list.h"

#include "telemetry/channel_catalogue.h"
#include "telemetry/channel_names.h"

namespace quorvane::cli {

std::string ChannelListText() {
  std::string text;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    // A blank unit label is layout, not a unit.
    const std::string_view unit = Channel(channel).unit;
    text += ChannelName(channel) + "\t" + std::string(unit == " " ? "" : unit) + "\t" +
            std::to_string(channel) + "\n";
  }
  return text;
}

}  // namespace quorvane::cli
