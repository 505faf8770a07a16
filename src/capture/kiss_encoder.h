#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvane {

// Appends `chunk` with the KISS escapes applied (C0 as DB DC, DB as DB DD) and ends it with
// C0, as a capture stores every chunk. Returns how many bytes were escaped.
std::size_t AppendKissFrame(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out);

}  // namespace quorvane
