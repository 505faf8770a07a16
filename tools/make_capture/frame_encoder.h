#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "make_capture/pass_model.h"

namespace quorvane::tools {

using Chunk = std::vector<std::uint8_t>;

// Unescaped chunks as a ground station hands them over: byte 1 is the KISS command byte (00
// for data), bytes 2..27 the link header, the telemetry from byte 28 on, and one last byte
// (a check byte) that ends every chunk. A short frame chunk is 98 bytes, a long one 215.
Chunk EncodeShortFrame(const SatelliteSample& sample, std::chrono::sys_seconds onBoardTime,
                       std::uint16_t sequence);
Chunk EncodeLongFrame(const SatelliteSample& sample, std::chrono::sys_seconds onBoardTime,
                      std::uint16_t sequence);
// A frame of another length: the satellite's plain-text beacon.
Chunk EncodeBeacon(std::string_view text, std::uint16_t sequence);
// 09, "YYYY-MM-DD HH:MM:SS" and one trailing byte.
Chunk EncodeTextTimeTag(std::chrono::sys_seconds receptionTime);

}  // namespace quorvane::tools
