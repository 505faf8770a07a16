#pragma once

namespace quorvane::orbit {

// Greenwich mean sidereal time in radians, [0, 2 pi), at `daysSinceJ2000` UT1 days after
// 2000-01-01 12:00 (the IAU 1982 expression the orbit model uses). UTC stands for UT1: the
// difference (under a second) is below what pass times are given to.
double GreenwichSiderealAngle(double daysSinceJ2000);

// Days from the Unix epoch to J2000 and from the model's epoch count to J2000.
inline constexpr double kUnixToJ2000Days = 10957.5;
inline constexpr double kModelEpochToJ2000Days = 18263.5;

}  // namespace quorvane::orbit
