#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorvane {

// The bytes a capture copy starts with: the C0 that opens its first chunk.
inline constexpr std::uint8_t kCaptureCopyStart = 0xC0;

// Appends one chunk that a load took to a KISS capture, so that the copy loads with the same
// dump lines, records and CSV lines as whatever was loaded (a capture, a SatNOGS export, a hex
// list). A time tag of either form is written as a text tag of the time it set (`lastRxTime`),
// 09, the text and one byte that is never stored; frames are written as they came.
void AppendChunkToCapture(std::span<const std::uint8_t> chunk, bool isTimeTag,
                          std::string_view lastRxTime, std::vector<std::uint8_t>& capture);

}  // namespace quorvane
