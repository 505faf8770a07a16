#pragma once

#include <map>
#include <string>

#include "support/frame_builder.h"

namespace quorvane::testing {

// A long frame with a handful of known fields; the CSV texts of its channels are in
// KnownLongFrameCsvFields.
Bytes KnownLongFrame();
std::map<int, std::string> KnownLongFrameCsvFields(char decimalMark);

// A short frame: firmware 3, position flag GPS, battery mode `batteryMode`, 7999 mV.
Bytes KnownShortFrame(std::uint8_t batteryMode);

// A long frame that differs from others only in its firmware byte (channel 10).
Bytes LongFrameWithFirmware(std::uint8_t firmware);

}  // namespace quorvane::testing
