#pragma once

#include <cmath>

namespace quorvane::orbit::wgs72 {

// The Earth the orbit model was fitted with: the element sets are mean elements of this model
// with these constants, so they are kept even though WGS-84 is newer.
inline constexpr double kEarthRadiusKm = 6378.135;
inline constexpr double kMuKm3PerS2 = 398600.8;
inline constexpr double kJ2 = 0.001082616;
inline constexpr double kJ3 = -0.00000253881;
inline constexpr double kJ4 = -0.00000165597;
inline constexpr double kJ3OverJ2 = kJ3 / kJ2;
// sqrt(mu) in Earth radii^1.5 per minute.
inline const double kXke =
    60.0 / std::sqrt(kEarthRadiusKm * kEarthRadiusKm * kEarthRadiusKm / kMuKm3PerS2);
inline constexpr double kMinutesPerDay = 1440.0;

}  // namespace quorvane::orbit::wgs72
