#pragma once

#include <cstdint>

#include "make_capture/pass_model.h"

namespace quorvane::tools {

// Samples whose every field is drawn at random within the range its telemetry field can carry
// (floats within +-1E4, so the table's fields stay of everyday width). A fixed seed makes the
// same capture every time.
class RandomSampleSource {
 public:
  SatelliteSample Next();

 private:
  std::uint64_t Bits();
  double Uniform(double low, double high);

  std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

}  // namespace quorvane::tools
