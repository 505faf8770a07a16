#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The name operators give a channel in limits files, on the command line and in pickers:
// the frame kind, a colon and the caption as the value grid shows it ("long:Curr UHF").
// A caption that repeats within one frame (the status bits) is told apart by " #2", " #3"...
// in catalogue order; its first occurrence has no suffix.
// Names are made once, for every channel: alarms and lookups ask for them record after record.
const std::string& ChannelName(int channel);

// The channel a name stands for, or nullopt. Names are matched exactly, case included.
std::optional<int> FindChannelByName(std::string_view name);

}  // namespace quorvane
