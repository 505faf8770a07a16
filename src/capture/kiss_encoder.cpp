/*
 * Appends a chunk as a KISS frame: each FEND or FESC becomes FESC then TFEND or TFESC, a FEND
 * closes it, and the escape count is returned.
 */
#include "capture/kiss_encoder.h"

#include <algorithm>

#include "capture/kiss_splitter.h"

namespace quorvane {

std::size_t AppendKissFrame(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out) {
  std::size_t escapes = 0;
  out.reserve(out.size() + chunk.size() + 1);
  const std::uint8_t* cursor = chunk.data();
  const std::uint8_t* const end = cursor + chunk.size();
  // Runs without a byte to escape are copied whole.
  while (cursor != end) {
    const std::uint8_t* special =
        std::find_if(cursor, end, [](std::uint8_t byte) { return byte == kFend || byte == kFesc; });
    out.insert(out.end(), cursor, special);
    if (special == end) break;
    out.push_back(kFesc);
    // A chunk 00 C0 gives 00 FESC TFEND FEND and returns 1.
    out.push_back(*special == kFend ? kTfend : kTfesc);
    ++escapes;
    cursor = special + 1;
  }
  out.push_back(kFend);
  return escapes;
}

}  // namespace quorvane
