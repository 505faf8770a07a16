/*
 * Maps each LimitState to its written name by enum order; at() throws for any value outside the
 * seven.
 */
#include "limits/limit_state.h"

#include <array>

namespace quorvane {
namespace {

// Indexed by LimitState.
constexpr std::array<std::string_view, 7> kStateNames = {
    "green", "yellow-low", "yellow-high", "yellow", "red-low", "red-high", "red"};

}  // namespace

std::string_view LimitStateName(LimitState state) {
  return kStateNames.at(static_cast<std::size_t>(state));
}

}  // namespace quorvane
