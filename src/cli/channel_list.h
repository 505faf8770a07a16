#pragma once

#include <string>

namespace quorvane::cli {

// What --list-channels prints: one line per channel in catalogue order, its name, its unit
// (empty when it has none) and its catalogue index, separated by tabs, each line ended by LF as
// text for a terminal or a script ("long:Curr UHF<TAB>mA<TAB>30").
std::string ChannelListText();

}  // namespace quorvane::cli
