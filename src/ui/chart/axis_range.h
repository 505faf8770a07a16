#pragma once

#include <algorithm>
#include <utility>

namespace quorvane::ui {

// The part of an axis in view, as the chart's zoom keeps it: at least `minimumSpan` wide (or
// the whole when that is less), never wider than [wholeFirst, wholeLast], and inside it.
inline std::pair<double, double> ClampedRange(double first, double last, double wholeFirst,
                                              double wholeLast, double minimumSpan) {
  if (first > last) std::swap(first, last);
  const double wholeSpan = wholeLast - wholeFirst;
  const double span = std::clamp(last - first, std::min(minimumSpan, wholeSpan), wholeSpan);
  first = std::clamp(first, wholeFirst, wholeLast - span);
  return {first, first + span};
}

// `visible` zoomed by `factor` (below 1: in) so that the point `at` stays where it is.
inline std::pair<double, double> ZoomedRange(std::pair<double, double> visible, double at,
                                             double factor) {
  const double first = at - (at - visible.first) * factor;
  return {first, first + (visible.second - visible.first) * factor};
}

}  // namespace quorvane::ui
