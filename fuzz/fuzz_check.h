#pragma once

#include <cstdio>

namespace quorvane::fuzz {

// Stops the run at a broken property; libFuzzer then keeps the input that broke it.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  __builtin_trap();
}

}  // namespace quorvane::fuzz
