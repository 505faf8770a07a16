#pragma once

namespace quorvane::orbit {

// The orbit of one satellite as a two-line element set gives it: mean elements in the model's
// own units (radians, radians per minute), the drag term and the epoch.
struct MeanElements {
  long noradNumber = 0;
  // Days since 1949-12-31 00:00 UTC, the model's own epoch count.
  double epochDays = 0;
  double bstar = 0;             // per Earth radius
  double meanMotionDot = 0;     // rad/min², first derivative over two (kept, the model ignores it)
  double meanMotionDotDot = 0;  // rad/min³, second derivative over six (kept, ignored too)
  double inclination = 0;       // rad
  double rightAscension = 0;    // rad, of the ascending node
  double eccentricity = 0;
  double argumentOfPerigee = 0;  // rad
  double meanAnomaly = 0;        // rad
  double meanMotion = 0;         // rad/min, as the set gives it (Kozai mean motion)
};

// Days between the model's epoch count (1949-12-31 00:00 UTC) and the Unix epoch.
inline constexpr double kModelEpochToUnixDays = 7306.0;

}  // namespace quorvane::orbit
