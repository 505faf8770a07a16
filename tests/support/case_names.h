#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace quorvane::testing {

// A name for a parameterised case taken from its own text ("/passes/orbit12.kss" becomes
// "_passes_orbit12_kss"): test names hold letters, digits and '_' only. Where texts may repeat,
// callers add the case's index.
inline std::string CaseName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name.empty() ? "Empty" : name;
}

template <typename Info>
std::string CaseName(std::string_view text, const Info& info) {
  return CaseName(text) + "_" + std::to_string(info.index);
}

}  // namespace quorvane::testing
