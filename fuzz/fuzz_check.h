#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace quorvane::fuzz {

// Stops the run at a broken property; libFuzzer then keeps the input that broke it.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  __builtin_trap();
}

// The text with every CR LF, lone CR and lone LF turned into one LF: for the targets whose
// formats take the three line ends alike.
inline std::string WithLfLineEnds(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace quorvane::fuzz
