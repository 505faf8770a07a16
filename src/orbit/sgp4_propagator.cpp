/*
 * Implements the SGP4 orbit model. The constructor turns one element set into every quantity fixed
 * at the epoch: the recovered mean motion and axis, the drag coefficients, the secular rates and,
 * for periods of 225 minutes or more, the deep-space setup. At(t) combines these with the time in
 * minutes since epoch. It applies, in order, the secular gravity and drag terms, the deep-space
 * secular and periodic terms, the long-period J3 terms, Kepler's equation and the short-period J2
 * terms, and turns the result into position and velocity. Several range checks can end At early
 * with a ModelError and a default state.
 */
#include "orbit/sgp4_propagator.h"

#include <cmath>

#include "orbit/sidereal_time.h"
#include "orbit/wgs72.h"

namespace quorvane::orbit {
namespace {

using wgs72::kEarthRadiusKm;
using wgs72::kJ2;
using wgs72::kJ3OverJ2;
using wgs72::kJ4;
using wgs72::kXke;

constexpr double kTwoThirds = 2.0 / 3.0;
// Orbits of this period or longer (minutes) take the deep-space terms.
constexpr double kDeepSpacePeriod = 225.0;
// A divisor standing in for 1 + cos i of an exactly retrograde orbit.
constexpr double kRetrogradeGuard = 1.5e-12;

// The long-period J3 coefficient of the mean longitude, guarded at i = 180 degrees.
double LongitudeCoefficient(double sinI, double cosI) {
  // At i = 180 degrees cos i = -1, so 1 + cos i is zero; any value within 1.5e-12 of that is
  // replaced by the guard so the division below stays finite.
  const double onePlusCos =
      std::fabs(cosI + 1.0) > kRetrogradeGuard ? 1.0 + cosI : kRetrogradeGuard;
  return -0.25 * kJ3OverJ2 * sinI * (3.0 + 5.0 * cosI) / onePlusCos;
}

}  // namespace

// The switch names every enumerator; the final return covers integers cast into the enum that
// match none of them, such as 5.
std::string_view ModelErrorText(ModelError error) {
  switch (error) {
    case ModelError::None:
      return "no error";
    case ModelError::MeanEccentricity:
      return "mean eccentricity out of range";
    case ModelError::MeanMotion:
      return "mean motion not positive";
    case ModelError::PerturbedEccentricity:
      return "perturbed eccentricity out of range";
    case ModelError::SemiLatusRectum:
      return "semi-latus rectum negative";
    case ModelError::Decayed:
      return "satellite decayed";
  }
  return "unknown error";
}

Sgp4Propagator::Sgp4Propagator(const MeanElements& elements) : elements_(elements) {
  const double e = elements.eccentricity;
  const double e2 = e * e;
  const double beta2 = 1.0 - e2;
  const double beta = std::sqrt(beta2);
  cosInclination_ = std::cos(elements.inclination);
  sinInclination_ = std::sin(elements.inclination);
  const double cos2 = cosInclination_ * cosInclination_;

  // The set's mean motion is Kozai's; the model works with Brouwer's, recovered here.
  const double kozai = elements.meanMotion;
  // Kepler's third law in the model's units: with n in rad/min, a = (kXke / n)^(2/3) gives the
  // axis in Earth radii.
  const double a1 = std::pow(kXke / kozai, kTwoThirds);
  const double d1 = 0.75 * kJ2 * (3.0 * cos2 - 1.0) / (beta * beta2);
  // Two rounds of the J2 correction: delta from a1 gives a better axis a0, delta is recomputed
  // from a0, the Brouwer motion is the Kozai one divided by 1 + delta, and the axis is then taken
  // again from that motion.
  double delta = d1 / (a1 * a1);
  const double a0 = a1 * (1.0 - delta * delta - delta * (1.0 / 3.0 + 134.0 * delta * delta / 81.0));
  delta = d1 / (a0 * a0);
  meanMotion_ = kozai / (1.0 + delta);
  semiMajorAxis_ = std::pow(kXke / meanMotion_, kTwoThirds);

  const double semiLatus = semiMajorAxis_ * beta2;
  // Radii here are in Earth radii from the centre, so 1.0 is the surface and a perigee radius
  // below 220/R + 1 means a perigee under 220 km.
  const double perigeeRadius = semiMajorAxis_ * (1.0 - e);
  threeCos2Minus1_ = 3.0 * cos2 - 1.0;
  oneMinusCos2_ = 1.0 - cos2;
  sevenCos2Minus1_ = 7.0 * cos2 - 1.0;
  simpleDrag_ = perigeeRadius < 220.0 / kEarthRadiusKm + 1.0;

  // The atmosphere's density model: s and (q0 - s)^4, lowered for perigees under 156 km.
  double s = 78.0 / kEarthRadiusKm + 1.0;
  double qms4 = std::pow((120.0 - 78.0) / kEarthRadiusKm, 4);
  const double perigeeHeight = (perigeeRadius - 1.0) * kEarthRadiusKm;
  // Example: a perigee at 130 km gives sKm = 52, so s = 52/R + 1 and qms4 = (68/R)^4; under 98 km
  // sKm is held at 20.
  if (perigeeHeight < 156.0) {
    double sKm = perigeeHeight - 78.0;
    if (perigeeHeight < 98.0) sKm = 20.0;
    qms4 = std::pow((120.0 - sKm) / kEarthRadiusKm, 4);
    s = sKm / kEarthRadiusKm + 1.0;
  }

  const double a = semiMajorAxis_;
  const double n = meanMotion_;
  const double xi = 1.0 / (a - s);
  eta_ = a * e * xi;
  const double eta2 = eta_ * eta_;
  const double eEta = e * eta_;
  const double psi2 = std::fabs(1.0 - eta2);
  const double coef = qms4 * std::pow(xi, 4);
  const double coef1 = coef / std::pow(psi2, 3.5);
  const double c2 =
      coef1 * n *
      (a * (1.0 + 1.5 * eta2 + eEta * (4.0 + eta2)) +
       0.375 * kJ2 * xi / psi2 * threeCos2Minus1_ * (8.0 + 3.0 * eta2 * (8.0 + eta2)));
  const double bstar = elements.bstar;
  c1_ = bstar * c2;
  // c3 and the anomaly drag coefficient divide by e, so for eccentricities of 1e-4 or less both
  // are set to zero and the drag terms they feed vanish.
  const double c3 = e > 1.0e-4 ? -2.0 * coef * xi * kJ3OverJ2 * n * sinInclination_ / e : 0.0;
  c4_ = 2.0 * n * coef1 * a * beta2 *
        (eta_ * (2.0 + 0.5 * eta2) + e * (0.5 + 2.0 * eta2) -
         kJ2 * xi / (a * psi2) *
             (-3.0 * threeCos2Minus1_ * (1.0 - 2.0 * eEta + eta2 * (1.5 - 0.5 * eEta)) +
              0.75 * oneMinusCos2_ * (2.0 * eta2 - eEta * (1.0 + eta2)) *
                  std::cos(2.0 * elements.argumentOfPerigee)));
  c5_ = 2.0 * coef1 * a * beta2 * (1.0 + 2.75 * (eta2 + eEta) + eEta * eta2);

  // Secular rates from J2 and J4.
  const double cos4 = cos2 * cos2;
  // p2inv is 1/p² with p the semi-latus rectum; temp1 carries the J2 rates, temp2 the J2² rates
  // and temp3 the J4 rates, summed into the three secular rates.
  const double p2inv = 1.0 / (semiLatus * semiLatus);
  const double temp1 = 1.5 * kJ2 * p2inv * n;
  const double temp2 = 0.5 * temp1 * kJ2 * p2inv;
  const double temp3 = -0.46875 * kJ4 * p2inv * p2inv * n;
  meanAnomalyRate_ = n + 0.5 * temp1 * beta * threeCos2Minus1_ +
                     0.0625 * temp2 * beta * (13.0 - 78.0 * cos2 + 137.0 * cos4);
  perigeeRate_ = -0.5 * temp1 * (1.0 - 5.0 * cos2) +
                 0.0625 * temp2 * (7.0 - 114.0 * cos2 + 395.0 * cos4) +
                 temp3 * (3.0 - 36.0 * cos2 + 49.0 * cos4);
  const double nodeRateJ2 = -temp1 * cosInclination_;
  nodeRate_ = nodeRateJ2 + (0.5 * temp2 * (4.0 - 19.0 * cos2) + 2.0 * temp3 * (3.0 - 7.0 * cos2)) *
                               cosInclination_;

  perigeeDragCoefficient_ = bstar * c3 * std::cos(elements.argumentOfPerigee);
  anomalyDragCoefficient_ = e > 1.0e-4 ? -kTwoThirds * coef * bstar / eEta : 0.0;
  nodeDragCoefficient_ = 3.5 * beta2 * nodeRateJ2 * c1_;
  t2Coefficient_ = 1.5 * c1_;
  lCoefficient_ = LongitudeCoefficient(sinInclination_, cosInclination_);
  yCoefficient_ = -0.5 * kJ3OverJ2 * sinInclination_;
  // At subtracts these epoch values, so the drag shifts of mean anomaly and eccentricity are
  // exactly zero at t = 0.
  initialDelta_ = std::pow(1.0 + eta_ * std::cos(elements.meanAnomaly), 3);
  sinInitialAnomaly_ = std::sin(elements.meanAnomaly);

  // The period in minutes is 2π/n: about 720 for a 12-hour orbit, which takes this branch, against
  // about 90 for a low orbit, which does not. Deep-space orbits also set simpleDrag_, so their
  // higher drag terms stay zero.
  if (kTwoPi / n >= kDeepSpacePeriod) {
    simpleDrag_ = true;
    DeepSpaceSetup setup;
    setup.epochDays = elements.epochDays;
    setup.epochOrbit = {e,
                        elements.inclination,
                        elements.rightAscension,
                        elements.argumentOfPerigee,
                        elements.meanAnomaly,
                        n};
    setup.meanAnomalyRate = meanAnomalyRate_;
    setup.perigeeRate = perigeeRate_;
    setup.nodeRate = nodeRate_;
    // epochDays counts from the model's epoch, so subtracting kModelEpochToJ2000Days gives the
    // days since J2000 that GreenwichSiderealAngle expects.
    setup.siderealAngleAtEpoch =
        GreenwichSiderealAngle(elements.epochDays - kModelEpochToJ2000Days);
    deepSpace_.emplace(setup);
  }
  // d2_ to d4_ and the t3 to t5 coefficients are only computed here; with simpleDrag_ set they
  // keep their zero defaults and At does not read them.
  if (!simpleDrag_) {
    const double c1sq = c1_ * c1_;
    d2_ = 4.0 * a * xi * c1sq;
    const double temp = d2_ * xi * c1_ / 3.0;
    d3_ = (17.0 * a + s) * temp;
    d4_ = 0.5 * temp * a * xi * (221.0 * a + 31.0 * s) * c1_;
    t3Coefficient_ = d2_ + 2.0 * c1sq;
    t4Coefficient_ = 0.25 * (3.0 * d3_ + c1_ * (12.0 * d2_ + 10.0 * c1sq));
    t5Coefficient_ =
        0.2 * (3.0 * d4_ + 12.0 * c1_ * d3_ + 6.0 * d2_ * d2_ + 15.0 * c1sq * (2.0 * d2_ + c1sq));
  }
}

// t is in minutes since the epoch. The deep-space part, called from here, keeps state between
// calls, so At is not const. An error other than Decayed returns a default state.
Propagation Sgp4Propagator::At(double t) {
  Propagation result;
  const MeanElements& el = elements_;
  const double bstar = el.bstar;

  // Secular effects of gravity and drag.
  const double anomalyNoDrag = el.meanAnomaly + meanAnomalyRate_ * t;
  const double perigeeNoDrag = el.argumentOfPerigee + perigeeRate_ * t;
  const double t2 = t * t;
  MeanOrbit mean;
  mean.argumentOfPerigee = perigeeNoDrag;
  mean.meanAnomaly = anomalyNoDrag;
  mean.node = el.rightAscension + nodeRate_ * t + nodeDragCoefficient_ * t2;
  // tempA scales the axis down with time (squared below), tempE is subtracted from the
  // eccentricity and tempL is added to the mean anomaly; simple drag keeps only their first-order
  // terms.
  double tempA = 1.0 - c1_ * t;
  double tempE = bstar * c4_ * t;
  double tempL = t2Coefficient_ * t2;
  if (!simpleDrag_) {
    const double perigeeShift = perigeeDragCoefficient_ * t;
    const double delta = 1.0 + eta_ * std::cos(anomalyNoDrag);
    // The mean anomaly gains and the perigee loses the same perigeeShift + anomalyShift, so their
    // sum is unchanged by these drag terms.
    const double anomalyShift = anomalyDragCoefficient_ * (delta * delta * delta - initialDelta_);
    mean.meanAnomaly = anomalyNoDrag + perigeeShift + anomalyShift;
    mean.argumentOfPerigee = perigeeNoDrag - perigeeShift - anomalyShift;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    tempA -= d2_ * t2 + d3_ * t3 + d4_ * t4;
    tempE += bstar * c5_ * (std::sin(mean.meanAnomaly) - sinInitialAnomaly_);
    tempL += t3Coefficient_ * t3 + t4 * (t4Coefficient_ + t * t5Coefficient_);
  }
  mean.meanMotion = meanMotion_;
  mean.eccentricity = el.eccentricity;
  mean.inclination = el.inclination;
  if (deepSpace_) deepSpace_->ApplySecular(t, mean);

  // Only the deep-space secular terms move the mean motion away from meanMotion_; this check keeps
  // the power below away from zero or negative values.
  if (mean.meanMotion <= 0.0) {
    result.error = ModelError::MeanMotion;
    return result;
  }
  // Only the deep-space terms change the mean motion; otherwise its axis is the epoch's.
  const double axis = deepSpace_ ? std::pow(kXke / mean.meanMotion, kTwoThirds) : semiMajorAxis_;
  const double am = axis * tempA * tempA;
  const double nm = kXke / (am * std::sqrt(am));
  double em = mean.eccentricity - tempE;
  // Values from -0.001 up to 1e-6 are accepted but raised to 1e-6 so later divisions and square
  // roots stay defined.
  if (em >= 1.0 || em < -0.001) {
    result.error = ModelError::MeanEccentricity;
    return result;
  }
  if (em < 1.0e-6) em = 1.0e-6;
  mean.meanAnomaly += meanMotion_ * tempL;
  // The angles are reduced one by one, and the mean anomaly is then rebuilt from the reduced
  // longitude so their sum is kept.
  const double longitude = ModTwoPi(mean.meanAnomaly + mean.argumentOfPerigee + mean.node);
  mean.node = ModTwoPi(mean.node);
  mean.argumentOfPerigee = ModTwoPi(mean.argumentOfPerigee);
  mean.meanAnomaly = ModTwoPi(longitude - mean.argumentOfPerigee - mean.node);
  mean.eccentricity = em;

  // Lunar-solar periodics.
  double sinI = std::sin(mean.inclination);
  double cosI = std::cos(mean.inclination);
  double lCoefficient = lCoefficient_;
  double yCoefficient = yCoefficient_;
  double threeCos2Minus1 = threeCos2Minus1_;
  double oneMinusCos2 = oneMinusCos2_;
  double sevenCos2Minus1 = sevenCos2Minus1_;
  if (deepSpace_) {
    deepSpace_->ApplyPeriodic(t, mean);
    // The periodic terms can carry the inclination below zero; flipping its sign while turning the
    // node by +π and the perigee by -π gives the same orbit with a non-negative inclination.
    if (mean.inclination < 0.0) {
      mean.inclination = -mean.inclination;
      mean.node += std::numbers::pi;
      mean.argumentOfPerigee -= std::numbers::pi;
    }
    if (mean.eccentricity < 0.0 || mean.eccentricity > 1.0) {
      result.error = ModelError::PerturbedEccentricity;
      return result;
    }
    // The inclination may have changed, so each inclination-dependent coefficient is recomputed
    // instead of using the epoch values.
    sinI = std::sin(mean.inclination);
    cosI = std::cos(mean.inclination);
    yCoefficient = -0.5 * kJ3OverJ2 * sinI;
    lCoefficient = LongitudeCoefficient(sinI, cosI);
    const double cos2 = cosI * cosI;
    threeCos2Minus1 = 3.0 * cos2 - 1.0;
    oneMinusCos2 = 1.0 - cos2;
    sevenCos2Minus1 = 7.0 * cos2 - 1.0;
  }

  // Long-period periodics.
  const double ep = mean.eccentricity;
  const double axn = ep * std::cos(mean.argumentOfPerigee);
  double temp = 1.0 / (am * (1.0 - ep * ep));
  const double ayn = ep * std::sin(mean.argumentOfPerigee) + temp * yCoefficient;
  const double xl =
      mean.meanAnomaly + mean.argumentOfPerigee + mean.node + temp * lCoefficient * axn;

  // Kepler's equation in the eccentric longitude, with steps bounded for very eccentric orbits.
  const double u = ModTwoPi(xl - mean.node);
  double eo1 = u;
  double sinEo1 = 0;
  double cosEo1 = 0;
  double correction = 9999.9;
  for (int iteration = 1; std::fabs(correction) >= 1.0e-12 && iteration <= 10; ++iteration) {
    sinEo1 = std::sin(eo1);
    cosEo1 = std::cos(eo1);
    correction = (u - ayn * cosEo1 + axn * sinEo1 - eo1) / (1.0 - cosEo1 * axn - sinEo1 * ayn);
    if (std::fabs(correction) >= 0.95) correction = correction > 0.0 ? 0.95 : -0.95;
    eo1 += correction;
  }

  // Short-period periodics.
  const double eCosE = axn * cosEo1 + ayn * sinEo1;
  const double eSinE = axn * sinEo1 - ayn * cosEo1;
  const double el2 = axn * axn + ayn * ayn;
  const double pl = am * (1.0 - el2);
  // A negative semi-latus rectum means el2 exceeded 1, and the square roots below would be
  // undefined.
  if (pl < 0.0) {
    result.error = ModelError::SemiLatusRectum;
    return result;
  }
  const double rl = am * (1.0 - eCosE);
  const double rdotl = std::sqrt(am) * eSinE / rl;
  const double rvdotl = std::sqrt(pl) / rl;
  const double betal = std::sqrt(1.0 - el2);
  temp = eSinE / (1.0 + betal);
  const double sinU = am / rl * (sinEo1 - ayn - axn * temp);
  const double cosU = am / rl * (cosEo1 - axn + ayn * temp);
  double su = std::atan2(sinU, cosU);
  const double sin2u = (cosU + cosU) * sinU;
  const double cos2u = 1.0 - 2.0 * sinU * sinU;
  temp = 1.0 / pl;
  const double temp1 = 0.5 * kJ2 * temp;
  const double temp2 = temp1 * temp;

  const double radius =
      rl * (1.0 - 1.5 * temp2 * betal * threeCos2Minus1) + 0.5 * temp1 * oneMinusCos2 * cos2u;
  su -= 0.25 * temp2 * sevenCos2Minus1 * sin2u;
  const double node = mean.node + 1.5 * temp2 * cosI * sin2u;
  const double inclination = mean.inclination + 1.5 * temp2 * cosI * sinI * cos2u;
  const double radialRate = rdotl - nm * temp1 * oneMinusCos2 * sin2u / kXke;
  const double transverseRate =
      rvdotl + nm * temp1 * (oneMinusCos2 * cos2u + 1.5 * threeCos2Minus1) / kXke;

  // The orbit's frame: u toward the satellite, v along its motion.
  const double sinSu = std::sin(su);
  const double cosSu = std::cos(su);
  const double sinNode = std::sin(node);
  const double cosNode = std::cos(node);
  const double sinInc = std::sin(inclination);
  const double cosInc = std::cos(inclination);
  const double xmx = -sinNode * cosInc;
  const double xmy = cosNode * cosInc;
  const Vec3 towards{xmx * sinSu + cosNode * cosSu, xmy * sinSu + sinNode * cosSu, sinInc * sinSu};
  const Vec3 along{xmx * cosSu - cosNode * sinSu, xmy * cosSu - sinNode * sinSu, sinInc * cosSu};
  // The rates are in the model's normalized units; multiplying by kmPerSecond converts them to
  // km/s.
  const double kmPerSecond = kEarthRadiusKm * kXke / 60.0;
  const double r = radius * kEarthRadiusKm;
  result.state.positionKm = {r * towards.x, r * towards.y, r * towards.z};
  result.state.velocityKmPerS = {(radialRate * towards.x + transverseRate * along.x) * kmPerSecond,
                                 (radialRate * towards.y + transverseRate * along.y) * kmPerSecond,
                                 (radialRate * towards.z + transverseRate * along.z) * kmPerSecond};
  // Below one Earth radius the satellite is inside the Earth; the state is still filled in, but
  // the error marks it.
  if (radius < 1.0) result.error = ModelError::Decayed;
  return result;
}

}  // namespace quorvane::orbit
