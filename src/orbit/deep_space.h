#pragma once

namespace quorvane::orbit {

// The mean orbit at one time, as the deep-space terms take and change it.
struct MeanOrbit {
  double eccentricity = 0;
  double inclination = 0;
  double node = 0;
  double argumentOfPerigee = 0;
  double meanAnomaly = 0;
  double meanMotion = 0;  // rad/min
};

// What the deep-space terms are built from: the epoch's mean orbit (mean motion already
// recovered from the Kozai form), its secular rates from the Earth's oblateness and the
// sidereal angle at the epoch.
struct DeepSpaceSetup {
  double epochDays = 0;
  MeanOrbit epochOrbit;
  double meanAnomalyRate = 0;
  double perigeeRate = 0;
  double nodeRate = 0;
  double siderealAngleAtEpoch = 0;
};

// The amplitudes of one body's long-period terms in eccentricity (e), inclination (i), mean
// longitude (l), perigee-and-node (gh) and node (h), by harmonic of the body's anomaly.
struct LongPeriodAmplitudes {
  double e2 = 0, e3 = 0;
  double i2 = 0, i3 = 0;
  double l2 = 0, l3 = 0, l4 = 0;
  double gh2 = 0, gh3 = 0, gh4 = 0;
  double h2 = 0, h3 = 0;
};

// The Sun's and Moon's pull on orbits of 225 minutes or more: secular drift of every element,
// long-period terms, and for orbits near the 12-hour (eccentric) and 24-hour resonances with
// the Earth's rotation the resonance terms, integrated in steps of half a day from the epoch.
class DeepSpace {
 public:
  explicit DeepSpace(const DeepSpaceSetup& setup);

  // Adds the secular drift and the resonance effects `minutes` after the epoch to `orbit`,
  // which holds the near-Earth secular values on entry.
  void ApplySecular(double minutes, MeanOrbit& orbit);
  // Adds the lunar-solar long-period terms.
  void ApplyPeriodic(double minutes, MeanOrbit& orbit) const;

 private:
  enum class Resonance { None, OneDay, HalfDay };
  // The rate of the mean motion and its derivative at the integrator's current point.
  struct ResonanceRates {
    double meanMotionDot = 0;
    double meanMotionDotDot = 0;
    double longitudeDot = 0;
  };
  ResonanceRates RatesAt(double atime, double longitude, double meanMotion) const;

  MeanOrbit epoch_;
  double perigeeRate_ = 0;
  double siderealAngleAtEpoch_ = 0;
  LongPeriodAmplitudes sun_;
  LongPeriodAmplitudes moon_;
  double sunMeanAnomalyAtEpoch_ = 0;
  double moonMeanAnomalyAtEpoch_ = 0;
  // Secular rates.
  double eccentricityRate_ = 0, inclinationRate_ = 0, meanAnomalyRate_ = 0;
  double perigeeDrift_ = 0, nodeDrift_ = 0;
  // Resonance.
  Resonance resonance_ = Resonance::None;
  double del1_ = 0, del2_ = 0, del3_ = 0;
  double d2201_ = 0, d2211_ = 0, d3210_ = 0, d3222_ = 0, d4410_ = 0, d4422_ = 0;
  double d5220_ = 0, d5232_ = 0, d5421_ = 0, d5433_ = 0;
  double longitudeAtEpoch_ = 0;
  double longitudeRateOffset_ = 0;
  // The integrator's state: the time it reached and the longitude and mean motion there.
  double stepTime_ = 0;
  double stepLongitude_ = 0;
  double stepMeanMotion_ = 0;
};

}  // namespace quorvane::orbit
