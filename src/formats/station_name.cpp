/*
 * Checks a station name byte by byte and describes the first control character it finds.
 */
#include "formats/station_name.h"

#include <cstdio>

namespace quorvane {

std::string StationNameFault(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F) {
      char text[64];
      std::snprintf(text, sizeof text, "holds a control character (byte 0x%02X at position %zu)",
                    byte, i + 1);
      return text;
    }
  }
  return {};
}

}  // namespace quorvane
