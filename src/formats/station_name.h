#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// A station name is kept with every archived frame and shown in pass lists, one pass a line,
// so it must be one line of text: a control character (a line end, an escape) would split the
// line or steer the terminal that shows it. Every way a name enters (--station, STATION in
// conf.ini, the host name) is checked here.
// Empty when `name` may name a station, otherwise why not:
// "holds a control character (byte 0x0A at position 6)".
std::string StationNameFault(std::string_view name);

}  // namespace quorvane
