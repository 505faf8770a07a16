#pragma once

#include <vector>

#include "orbit/look_angles.h"
#include "orbit/sgp4_propagator.h"

namespace quorvane::orbit {

struct PassPoint {
  double unixSeconds = 0;
  double azimuthDeg = 0;
  double elevationDeg = 0;
};

// One pass over the station: rise (AOS) and set (LOS) where the elevation crosses the lowest
// elevation asked for, and the highest point between them. A pass already under way when the
// search starts has its rise at the start; one still under way at its end has its set there.
struct PredictedPass {
  PassPoint rise;
  PassPoint highest;
  PassPoint set;
  bool upAtStart = false;
  bool upAtEnd = false;
  double DurationSeconds() const { return set.unixSeconds - rise.unixSeconds; }
};

struct PassSearchRequest {
  double fromUnixSeconds = 0;
  double untilUnixSeconds = 0;
  int maxPasses = 10;
  double minElevationDeg = 0;  // within [0, 90)
};

enum class PassSearchEnd {
  Searched,    // the span was searched or the passes asked for were found
  NeverRises,  // the orbit's inclination keeps the satellite below the station's horizon
  NeverSets,   // above the lowest elevation for the whole span
  ModelFailed  // the model gave no position (decay, and the like): passes up to then are kept
};

struct PassSearch {
  std::vector<PredictedPass> passes;
  PassSearchEnd end = PassSearchEnd::Searched;
  ModelError error = ModelError::None;
  double errorUnixSeconds = 0;
};

// The passes of one satellite over one station in [from, until], oldest first. Culminations
// are found by bisection on the sign of the elevation rate, rise and set by bisection on the
// elevation, each to a millisecond; the orbit is sampled only to bracket them, finely inside
// the cone of directions from which the satellite can be above the horizon and in long safe
// strides outside it.
PassSearch PredictPasses(Sgp4Propagator& propagator, double epochUnixSeconds,
                         const GroundStation& station, const PassSearchRequest& request);

}  // namespace quorvane::orbit
