#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "telemetry/shared_state.h"

namespace quorvane {

inline constexpr int kShortFrameLength = 97;
inline constexpr int kLongFrameLength = 214;

enum class DecodeStatus { Stored, TableFull };

// Append one record from the frame in FrameBytes. The counter is raised only when the record
// fits; a full table leaves table and counter as they were.
DecodeStatus DecodeFrame(SharedState& state, FrameKind kind);

// "2018/12/09 13:45:07" from frame bytes 29..34.
std::string FormatObcTime(std::span<const std::uint8_t> frame);

}  // namespace quorvane
