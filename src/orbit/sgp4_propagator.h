#pragma once

#include <optional>
#include <string_view>

#include "orbit/deep_space.h"
#include "orbit/mean_elements.h"
#include "orbit/orbit_math.h"

namespace quorvane::orbit {

// Why the model gave no position. The numbers are the model's own error codes, so a result can
// be set beside the published verification output.
enum class ModelError {
  None = 0,
  MeanEccentricity = 1,       // the mean eccentricity left [-0.001, 1)
  MeanMotion = 2,             // the mean motion fell to zero or below
  PerturbedEccentricity = 3,  // the eccentricity with the lunar-solar terms left [0, 1]
  SemiLatusRectum = 4,        // the orbit's semi-latus rectum became negative
  Decayed = 6,                // the satellite is below the Earth's surface
};

std::string_view ModelErrorText(ModelError error);

// Position in km and velocity in km/s in the model's frame (true equator, mean equinox).
struct StateVector {
  Vec3 positionKm;
  Vec3 velocityKmPerS;
};

struct Propagation {
  ModelError error = ModelError::None;
  StateVector state;
};

// SGP4 with its deep-space part: the orbit of one element set at any time from its epoch.
// Orbits of 225 minutes or more take the lunar-solar terms and, near the 12- and 24-hour
// resonances, the resonance integrator. The integrator keeps where it got to between calls, so
// one propagator serves one thread.
class Sgp4Propagator {
 public:
  explicit Sgp4Propagator(const MeanElements& elements);

  Propagation At(double minutesSinceEpoch);

  bool IsDeepSpace() const { return deepSpace_.has_value(); }
  double EpochDays() const { return elements_.epochDays; }
  const MeanElements& Elements() const { return elements_; }

 private:
  MeanElements elements_;
  // Recovered from the Kozai mean motion the set gives.
  double meanMotion_ = 0;     // rad/min
  double semiMajorAxis_ = 0;  // Earth radii
  // Low perigees (under 220 km) drop the higher drag terms.
  bool simpleDrag_ = false;
  double cosInclination_ = 0;
  double sinInclination_ = 0;
  double threeCos2Minus1_ = 0;  // 3 cos² i - 1
  double oneMinusCos2_ = 0;     // 1 - cos² i
  double sevenCos2Minus1_ = 0;  // 7 cos² i - 1
  // Secular rates of mean anomaly, perigee and node (rad/min).
  double meanAnomalyRate_ = 0;
  double perigeeRate_ = 0;
  double nodeRate_ = 0;
  // Drag coefficients.
  double eta_ = 0;
  double c1_ = 0, c4_ = 0, c5_ = 0;
  double d2_ = 0, d3_ = 0, d4_ = 0;
  double t2Coefficient_ = 0, t3Coefficient_ = 0, t4Coefficient_ = 0, t5Coefficient_ = 0;
  double perigeeDragCoefficient_ = 0;
  double anomalyDragCoefficient_ = 0;
  double nodeDragCoefficient_ = 0;
  double initialDelta_ = 0;  // (1 + eta cos M0)³
  double sinInitialAnomaly_ = 0;
  // Long-period J3 terms.
  double lCoefficient_ = 0;
  double yCoefficient_ = 0;
  std::optional<DeepSpace> deepSpace_;
};

}  // namespace quorvane::orbit
