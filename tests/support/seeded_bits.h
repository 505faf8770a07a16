#pragma once

#include <cstdint>

namespace quorvane::testing {

// A xorshift generator with a fixed seed: tests that draw many values draw the same ones on
// every run, so a failure repeats.
class SeededBits {
 public:
  explicit SeededBits(std::uint64_t seed = 0x9E3779B97F4A7C15ULL) : state_(seed) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_;
};

}  // namespace quorvane::testing
