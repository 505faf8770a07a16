#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "archive/archived_frame.h"
#include "telemetry/shared_state.h"

namespace quorvane {

// Decodes archived frames one at a time with the program's frame decoder, as a capture's
// frames are decoded, without keeping any record.
class FrameValueDecoder {
 public:
  // The 91 channel values of a short or long frame (only the kind's own channels mean
  // anything); nullptr for a chunk of any other length. Valid until the next call.
  const std::array<double, kChannelCount>* Decode(std::span<const std::uint8_t> chunk);

 private:
  SharedState state_{0};
};

}  // namespace quorvane
