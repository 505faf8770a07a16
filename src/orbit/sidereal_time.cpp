/*
 * Computes Greenwich mean sidereal time as a cubic in Julian centuries from J2000, turns its
 * seconds of time into an angle, and wraps it into [0, 2π).
 */
#include "orbit/sidereal_time.h"

#include <cmath>

#include "orbit/orbit_math.h"

namespace quorvane::orbit {

double GreenwichSiderealAngle(double daysSinceJ2000) {
  const double centuries = daysSinceJ2000 / 36525.0;
  // Seconds of time; 240 of them make a degree.
  const double seconds = -6.2e-6 * centuries * centuries * centuries +
                         0.093104 * centuries * centuries +
                         (876600.0 * 3600.0 + 8640184.812866) * centuries + 67310.54841;
  double angle = std::fmod(seconds * kDegree / 240.0, kTwoPi);
  // fmod keeps the sign of its argument, so times before J2000 give a negative angle that is moved
  // into range here.
  if (angle < 0.0) angle += kTwoPi;
  return angle;
}

}  // namespace quorvane::orbit
