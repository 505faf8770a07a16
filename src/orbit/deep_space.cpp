/*
 * Adds the Sun's and the Moon's pull to a mean orbit. The constructor measures each body's
 * direction against the epoch orbit with TermsFor, turns the result into long-period amplitudes
 * and secular rates, and, for orbits in one-day or half-day resonance with the Earth's rotation,
 * also computes resonance coefficients and the start of a step integrator. ApplySecular adds the
 * linear drifts for t minutes from the epoch and, when resonant, integrates the longitude and mean
 * motion out to t. ApplyPeriodic adds both bodies' periodic terms. Only ApplySecular changes state
 * after construction: it keeps the integrator's last whole step so the next call can continue from
 * it.
 */
#include "orbit/deep_space.h"

#include <cmath>
#include <numbers>

#include "orbit/orbit_math.h"
#include "orbit/wgs72.h"

namespace quorvane::orbit {
namespace {

constexpr double kPi = std::numbers::pi;
// The Sun's and the Moon's apparent orbits: eccentricity and mean motion (rad/min).
constexpr double kSunEccentricity = 0.01675;
constexpr double kMoonEccentricity = 0.05490;
constexpr double kSunMeanMotion = 1.19459e-5;
constexpr double kMoonMeanMotion = 1.5835218e-4;
// The perturbing strength of each over the orbit's mean motion.
constexpr double kSunStrength = 2.9864797e-6;
constexpr double kMoonStrength = 4.7968065e-7;
// The ecliptic against the equator, and the Sun's perigee term.
constexpr double kSinEcliptic = 0.39785416;
constexpr double kCosEcliptic = 0.91744867;
constexpr double kCosSunPerigee = 0.1945905;
constexpr double kSinSunPerigee = -0.98088458;
// The Earth's rotation in rad/min.
constexpr double kEarthRotation = 4.37526908801129966e-3;
// Below this inclination (3 degrees), or as close to retrograde, the node terms are dropped.
constexpr double kSmallInclination = 5.2359877e-2;

// The geometry of one perturbing body against the orbit, for the secular and periodic terms.
struct BodyTerms {
  // The s and z terms are products of the body's direction with the orbit's shape; AmplitudesFor
  // and RatesFor read them, and the stored z1 to z3 already hold the beta2-weighted z31 to z33.
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0;
  double z1 = 0, z2 = 0, z3 = 0;
  double z11 = 0, z12 = 0, z13 = 0;
  double z21 = 0, z22 = 0, z23 = 0;
  double z31 = 0, z32 = 0, z33 = 0;
};

// One perturbing body as cosines and sines, so TermsFor serves the Sun with fixed constants and
// the Moon with values worked out at the epoch.
struct BodyDirection {
  double cosPerigee;  // of the body's own orbit, in the frame of its orbital plane
  double sinPerigee;
  double cosInclination;
  double sinInclination;
  double cosNode;  // relative to the satellite's node
  double sinNode;
  double strength;
};

// The a-terms rotate the body's direction into the orbit's plane by its inclination, the x-terms
// turn them further by the argument of perigee, and the z and s terms weight their products by the
// orbit's eccentricity.
BodyTerms TermsFor(const BodyDirection& body, const MeanOrbit& orbit) {
  const double e2 = orbit.eccentricity * orbit.eccentricity;
  const double beta2 = 1.0 - e2;
  const double sinI = std::sin(orbit.inclination);
  const double cosI = std::cos(orbit.inclination);
  const double sinW = std::sin(orbit.argumentOfPerigee);
  const double cosW = std::cos(orbit.argumentOfPerigee);

  const double a1 =
      body.cosPerigee * body.cosNode + body.sinPerigee * body.cosInclination * body.sinNode;
  const double a3 =
      -body.sinPerigee * body.cosNode + body.cosPerigee * body.cosInclination * body.sinNode;
  const double a7 =
      -body.cosPerigee * body.sinNode + body.sinPerigee * body.cosInclination * body.cosNode;
  const double a8 = body.sinPerigee * body.sinInclination;
  const double a9 =
      body.sinPerigee * body.sinNode + body.cosPerigee * body.cosInclination * body.cosNode;
  const double a10 = body.cosPerigee * body.sinInclination;
  // These four mix a7 to a10 with the orbit's inclination, so from here the terms depend on the
  // satellite as well as the body.
  const double a2 = cosI * a7 + sinI * a8;
  const double a4 = cosI * a9 + sinI * a10;
  const double a5 = -sinI * a7 + cosI * a8;
  const double a6 = -sinI * a9 + cosI * a10;

  // x1 to x8 turn the plane terms by the argument of perigee; x5 to x8 keep only the out-of-plane
  // part.
  const double x1 = a1 * cosW + a2 * sinW;
  const double x2 = a3 * cosW + a4 * sinW;
  const double x3 = -a1 * sinW + a2 * cosW;
  const double x4 = -a3 * sinW + a4 * cosW;
  const double x5 = a5 * sinW;
  const double x6 = a6 * sinW;
  const double x7 = a5 * cosW;
  const double x8 = a6 * cosW;

  BodyTerms t;
  t.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
  t.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
  t.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
  // These local sums are intermediate: the stored t.z1 to t.z3 below double them and add beta2
  // times z31 to z33.
  const double z1 = 3.0 * (a1 * a1 + a2 * a2) + t.z31 * e2;
  const double z2 = 6.0 * (a1 * a3 + a2 * a4) + t.z32 * e2;
  const double z3 = 3.0 * (a3 * a3 + a4 * a4) + t.z33 * e2;
  t.z11 = -6.0 * a1 * a5 + e2 * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
  t.z12 =
      -6.0 * (a1 * a6 + a3 * a5) + e2 * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
  t.z13 = -6.0 * a3 * a6 + e2 * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
  t.z21 = 6.0 * a2 * a5 + e2 * (24.0 * x1 * x5 - 6.0 * x3 * x7);
  t.z22 = 6.0 * (a4 * a5 + a2 * a6) + e2 * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
  t.z23 = 6.0 * a4 * a6 + e2 * (24.0 * x2 * x6 - 6.0 * x4 * x8);
  t.z1 = z1 + z1 + beta2 * t.z31;
  t.z2 = z2 + z2 + beta2 * t.z32;
  t.z3 = z3 + z3 + beta2 * t.z33;

  // rootBeta is sqrt(1 - e^2), real only for eccentricity below 1. At e = 0 it is 1 and s1 becomes
  // 0, so the eccentricity rate and the e2 and e3 amplitudes all vanish.
  const double rootBeta = std::sqrt(beta2);
  // The body's strength is divided by the orbit's mean motion, so a faster orbit feels less of it;
  // this needs a non-zero mean motion.
  t.s3 = body.strength / orbit.meanMotion;
  t.s2 = -0.5 * t.s3 / rootBeta;
  t.s4 = t.s3 * rootBeta;
  t.s1 = -15.0 * orbit.eccentricity * t.s4;
  t.s5 = x1 * x3 + x2 * x4;
  t.s6 = x2 * x3 + x1 * x4;
  t.s7 = x2 * x4 - x1 * x3;
  return t;
}

// The long-period amplitudes of one body.
LongPeriodAmplitudes AmplitudesFor(const BodyTerms& t, double bodyEccentricity, double e2) {
  LongPeriodAmplitudes h;
  // Each amplitude pairs with the periodic factors f2 and f3 of ApplyPeriodic; l4 and gh4 instead
  // scale sin f and carry the body's own eccentricity.
  h.e2 = 2.0 * t.s1 * t.s6;
  h.e3 = 2.0 * t.s1 * t.s7;
  h.i2 = 2.0 * t.s2 * t.z12;
  h.i3 = 2.0 * t.s2 * (t.z13 - t.z11);
  h.l2 = -2.0 * t.s3 * t.z2;
  h.l3 = -2.0 * t.s3 * (t.z3 - t.z1);
  h.l4 = -2.0 * t.s3 * (-21.0 - 9.0 * e2) * bodyEccentricity;
  h.gh2 = 2.0 * t.s4 * t.z32;
  h.gh3 = 2.0 * t.s4 * (t.z33 - t.z31);
  h.gh4 = -18.0 * t.s4 * bodyEccentricity;
  h.h2 = -2.0 * t.s2 * t.z22;
  h.h3 = -2.0 * t.s2 * (t.z23 - t.z21);
  return h;
}

// The secular rates one body adds: eccentricity, inclination, mean anomaly, the combined
// perigee-and-node term and the node term (before division by sin i).
struct BodyRates {
  double eccentricity, inclination, meanAnomaly, perigeeAndNode, node;
};

// The node rate is left undivided here; the constructor divides it by sin i and takes cos i of it
// from the perigee.
BodyRates RatesFor(const BodyTerms& t, double bodyMeanMotion, double e2, double inclination) {
  BodyRates r;
  r.eccentricity = t.s1 * bodyMeanMotion * t.s5;
  r.inclination = t.s2 * bodyMeanMotion * (t.z11 + t.z13);
  r.meanAnomaly = -bodyMeanMotion * t.s3 * (t.z1 + t.z3 - 14.0 - 6.0 * e2);
  r.perigeeAndNode = t.s4 * bodyMeanMotion * (t.z31 + t.z33 - 6.0);
  r.node = -bodyMeanMotion * t.s2 * (t.z21 + t.z23);
  // Within kSmallInclination of an equatorial or retrograde orbit the node share is set to 0, so
  // the later division by a sin i near zero adds nothing.
  if (inclination < kSmallInclination || inclination > kPi - kSmallInclination) r.node = 0;
  return r;
}

}  // namespace

// Everything that depends only on the epoch is computed once here; ApplySecular and ApplyPeriodic
// only read these results, apart from the integrator's step fields.
DeepSpace::DeepSpace(const DeepSpaceSetup& setup)
    : epoch_(setup.epochOrbit),
      perigeeRate_(setup.perigeeRate),
      siderealAngleAtEpoch_(setup.siderealAngleAtEpoch) {
  const MeanOrbit& o = epoch_;
  const double e2 = o.eccentricity * o.eccentricity;
  const double sinI = std::sin(o.inclination);
  const double cosI = std::cos(o.inclination);
  const double sinNode = std::sin(o.node);
  const double cosNode = std::cos(o.node);

  // The Moon's orbit: its node regresses in 18.6 years, its plane is read against the equator.
  const double day = setup.epochDays + 18261.5;
  // The Moon's node moves back linearly with day and is wrapped to one turn before its sine and
  // cosine are taken.
  const double moonNode = ModTwoPi(4.5236020 - 9.2422029e-4 * day);
  const double sinMoonNode = std::sin(moonNode);
  const double cosMoonNode = std::cos(moonNode);
  const double cosMoonInclination = 0.91375164 - 0.03568096 * cosMoonNode;
  // cosMoonInclination stays between about 0.878 and 0.949 for any node, so this sine is never
  // zero and the two divisions by it below are defined.
  const double sinMoonInclination = std::sqrt(1.0 - cosMoonInclination * cosMoonInclination);
  const double sinMoonRa = 0.089683511 * sinMoonNode / sinMoonInclination;
  const double cosMoonRa = std::sqrt(1.0 - sinMoonRa * sinMoonRa);
  const double moonPerigeeLongitude = 5.8351514 + 0.0019443680 * day;
  // moonPerigee first holds an angle from atan2 and is then turned into the perigee by adding the
  // perigee longitude and taking off the node.
  double moonPerigee = std::atan2(0.39785416 * sinMoonNode / sinMoonInclination,
                                  cosMoonRa * cosMoonNode + 0.91744867 * sinMoonRa * sinMoonNode);
  moonPerigee = moonPerigeeLongitude + moonPerigee - moonNode;

  // The Sun's direction is fixed apart from the satellite's node; for the Moon the node terms are
  // the cosine and sine of the satellite's node minus the Moon's right ascension, by the
  // angle-difference identities.
  const BodyTerms sun = TermsFor(
      {kCosSunPerigee, kSinSunPerigee, kCosEcliptic, kSinEcliptic, cosNode, sinNode, kSunStrength},
      o);
  const BodyTerms moon = TermsFor({std::cos(moonPerigee), std::sin(moonPerigee), cosMoonInclination,
                                   sinMoonInclination, cosMoonRa * cosNode + sinMoonRa * sinNode,
                                   sinNode * cosMoonRa - cosNode * sinMoonRa, kMoonStrength},
                                  o);
  // Both mean anomalies at the epoch are wrapped to one turn; ApplyPeriodic advances them linearly
  // with t.
  moonMeanAnomalyAtEpoch_ = ModTwoPi(4.7199672 + 0.22997150 * day - moonPerigeeLongitude);
  sunMeanAnomalyAtEpoch_ = ModTwoPi(6.2565837 + 0.017201977 * day);
  sun_ = AmplitudesFor(sun, kSunEccentricity, e2);
  moon_ = AmplitudesFor(moon, kMoonEccentricity, e2);

  // Secular rates: the node's share is divided by sin i, and the perigee loses cos i of it.
  const BodyRates sunRates = RatesFor(sun, kSunMeanMotion, e2, o.inclination);
  const BodyRates moonRates = RatesFor(moon, kMoonMeanMotion, e2, o.inclination);
  double sunNode = sunRates.node;
  // An exactly equatorial orbit skips the division, and RatesFor has already set its node share to
  // 0, so the result is 0 either way.
  if (sinI != 0.0) sunNode /= sinI;
  eccentricityRate_ = sunRates.eccentricity + moonRates.eccentricity;
  inclinationRate_ = sunRates.inclination + moonRates.inclination;
  meanAnomalyRate_ = sunRates.meanAnomaly + moonRates.meanAnomaly;
  // The perigee keeps the combined perigee-and-node rate minus cos i times each body's node share,
  // so the node's motion is not counted twice.
  perigeeDrift_ = sunRates.perigeeAndNode - cosI * sunNode + moonRates.perigeeAndNode;
  nodeDrift_ = sunNode;
  if (sinI != 0.0) {
    perigeeDrift_ -= cosI / sinI * moonRates.node;
    nodeDrift_ += moonRates.node / sinI;
  }

  // Resonance with the Earth's rotation: a day (geostationary and near it) or half a day with
  // an eccentric orbit (Molniya).
  const double n = o.meanMotion;
  // The one-day band excludes its bounds and the half-day band includes them and also needs an
  // eccentricity of at least 0.5; any other orbit keeps Resonance::None.
  if (n > 0.0034906585 && n < 0.0052359877) {
    resonance_ = Resonance::OneDay;
  } else if (n >= 8.26e-3 && n <= 9.24e-3 && o.eccentricity >= 0.5) {
    resonance_ = Resonance::HalfDay;
  }
  // Non-resonant orbits stop here, and ApplySecular returns before it reaches the integrator
  // fields.
  if (resonance_ == Resonance::None) return;

  const double theta = ModTwoPi(siderealAngleAtEpoch_);
  // aOverN is (n / kXke)^(2/3); the resonance coefficients gain one more factor of it per higher
  // group of terms.
  const double aOverN = std::pow(n / wgs72::kXke, 2.0 / 3.0);
  if (resonance_ == Resonance::OneDay) {
    constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
    const double g200 = 1.0 + e2 * (-2.5 + 0.8125 * e2);
    const double g310 = 1.0 + 2.0 * e2;
    const double g300 = 1.0 + e2 * (-6.0 + 6.60937 * e2);
    const double f220 = 0.75 * (1.0 + cosI) * (1.0 + cosI);
    const double f311 = 0.9375 * sinI * sinI * (1.0 + 3.0 * cosI) - 0.75 * (1.0 + cosI);
    const double f330 = 1.875 * std::pow(1.0 + cosI, 3);
    const double base = 3.0 * n * n * aOverN * aOverN;
    del2_ = 2.0 * base * f220 * g200 * q22;
    del3_ = 3.0 * base * f330 * g300 * q33 * aOverN;
    del1_ = base * f311 * g310 * q31 * aOverN;
    // The one-day resonant longitude is mean anomaly plus node plus perigee minus the sidereal
    // angle; ApplySecular inverts this same sum to get the mean anomaly back.
    longitudeAtEpoch_ = ModTwoPi(o.meanAnomaly + o.node + o.argumentOfPerigee - theta);
    // The offset is the longitude's full rate minus n; RatesAt adds the current integrated mean
    // motion back, so the longitude's rate follows n as it changes.
    longitudeRateOffset_ = setup.meanAnomalyRate + setup.perigeeRate + setup.nodeRate -
                           kEarthRotation + meanAnomalyRate_ + perigeeDrift_ + nodeDrift_ - n;
  } else {
    const double e = o.eccentricity;
    const double e3 = e * e2;
    const double cos2 = cosI * cosI;
    const double g201 = -0.306 - (e - 0.64) * 0.440;
    double g211, g310, g322, g410, g422, g520, g521, g532, g533;
    // Up to 0.65 one set of fits in e is used and above it another; g520 splits again at 0.715,
    // and g533, g521 and g532 split at 0.7. For e = 0.68 the upper set, the quadratic g520 and the
    // lower g533 set apply.
    if (e <= 0.65) {
      g211 = 3.616 - 13.2470 * e + 16.2900 * e2;
      g310 = -19.302 + 117.3900 * e - 228.4190 * e2 + 156.5910 * e3;
      g322 = -18.9068 + 109.7927 * e - 214.6334 * e2 + 146.5816 * e3;
      g410 = -41.122 + 242.6940 * e - 471.0940 * e2 + 313.9530 * e3;
      g422 = -146.407 + 841.8800 * e - 1629.014 * e2 + 1083.4350 * e3;
      g520 = -532.114 + 3017.977 * e - 5740.032 * e2 + 3708.2760 * e3;
    } else {
      g211 = -72.099 + 331.819 * e - 508.738 * e2 + 266.724 * e3;
      g310 = -346.844 + 1582.851 * e - 2415.925 * e2 + 1246.113 * e3;
      g322 = -342.585 + 1554.908 * e - 2366.899 * e2 + 1215.972 * e3;
      g410 = -1052.797 + 4758.686 * e - 7193.992 * e2 + 3651.957 * e3;
      g422 = -3581.690 + 16178.110 * e - 24462.770 * e2 + 12422.520 * e3;
      g520 = e > 0.715 ? -5149.66 + 29936.92 * e - 54087.36 * e2 + 31324.56 * e3
                       : 1464.74 - 4664.75 * e + 3763.64 * e2;
    }
    if (e < 0.7) {
      g533 = -919.22770 + 4988.6100 * e - 9064.7700 * e2 + 5542.21 * e3;
      g521 = -822.71072 + 4568.6173 * e - 8491.4146 * e2 + 5337.524 * e3;
      g532 = -853.66600 + 4690.2500 * e - 8624.7700 * e2 + 5341.4 * e3;
    } else {
      g533 = -37995.780 + 161616.52 * e - 229838.20 * e2 + 109377.94 * e3;
      g521 = -51752.104 + 218913.95 * e - 309468.16 * e2 + 146349.42 * e3;
      g532 = -40023.880 + 170470.89 * e - 242699.48 * e2 + 115605.82 * e3;
    }
    const double sin2 = sinI * sinI;
    const double f220 = 0.75 * (1.0 + 2.0 * cosI + cos2);
    const double f221 = 1.5 * sin2;
    const double f321 = 1.875 * sinI * (1.0 - 2.0 * cosI - 3.0 * cos2);
    const double f322 = -1.875 * sinI * (1.0 + 2.0 * cosI - 3.0 * cos2);
    const double f441 = 35.0 * sin2 * f220;
    const double f442 = 39.3750 * sin2 * sin2;
    const double f522 =
        9.84375 * sinI *
        (sin2 * (1.0 - 2.0 * cosI - 5.0 * cos2) + 0.33333333 * (-2.0 + 4.0 * cosI + 6.0 * cos2));
    const double f523 = sinI * (4.92187512 * sin2 * (-2.0 - 4.0 * cosI + 10.0 * cos2) +
                                6.56250012 * (1.0 + 2.0 * cosI - 3.0 * cos2));
    const double f542 =
        29.53125 * sinI * (2.0 - 8.0 * cosI + cos2 * (-12.0 + 8.0 * cosI + 10.0 * cos2));
    const double f543 =
        29.53125 * sinI * (-2.0 - 8.0 * cosI + cos2 * (12.0 + 8.0 * cosI - 10.0 * cos2));
    constexpr double root22 = 1.7891679e-6, root32 = 3.7393792e-7, root44 = 7.3636953e-9;
    constexpr double root52 = 1.1428639e-7, root54 = 2.1765803e-9;
    // scale gains one factor of aOverN before each group: d22 terms use it as is, d32 terms once
    // more, d44 twice and d52 and d54 three times.
    double scale = 3.0 * n * n * aOverN * aOverN;
    d2201_ = scale * root22 * f220 * g201;
    d2211_ = scale * root22 * f221 * g211;
    scale *= aOverN;
    d3210_ = scale * root32 * f321 * g310;
    d3222_ = scale * root32 * f322 * g322;
    scale *= aOverN;
    d4410_ = 2.0 * scale * root44 * f441 * g410;
    d4422_ = 2.0 * scale * root44 * f442 * g422;
    scale *= aOverN;
    d5220_ = scale * root52 * f522 * g520;
    d5232_ = scale * root52 * f523 * g532;
    d5421_ = 2.0 * scale * root54 * f542 * g521;
    d5433_ = 2.0 * scale * root54 * f543 * g533;
    // The half-day longitude uses twice the node and twice the sidereal angle; ApplySecular
    // inverts the same form.
    longitudeAtEpoch_ = ModTwoPi(o.meanAnomaly + 2.0 * o.node - 2.0 * theta);
    longitudeRateOffset_ = setup.meanAnomalyRate + meanAnomalyRate_ +
                           2.0 * (setup.nodeRate + nodeDrift_ - kEarthRotation) - n;
  }
  // The integrator starts at the epoch with the epoch's longitude and mean motion; ApplySecular
  // reloads these same values whenever it restarts.
  stepTime_ = 0;
  stepLongitude_ = longitudeAtEpoch_;
  stepMeanMotion_ = n;
}

// Gives the longitude's rate and the mean motion's first and second rates at one integrator point;
// the second rate is the first one's derivative with respect to longitude, times longitudeDot.
DeepSpace::ResonanceRates DeepSpace::RatesAt(double atime, double longitude,
                                             double meanMotion) const {
  ResonanceRates r;
  r.longitudeDot = meanMotion + longitudeRateOffset_;
  const double l = longitude;
  if (resonance_ == Resonance::OneDay) {
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    r.meanMotionDot = del1_ * std::sin(l - fasx2) + del2_ * std::sin(2.0 * (l - fasx4)) +
                      del3_ * std::sin(3.0 * (l - fasx6));
    r.meanMotionDotDot = (del1_ * std::cos(l - fasx2) + 2.0 * del2_ * std::cos(2.0 * (l - fasx4)) +
                          3.0 * del3_ * std::cos(3.0 * (l - fasx6))) *
                         r.longitudeDot;
    return r;
  }
  constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330;
  constexpr double g54 = 4.4108898;
  // In the half-day case the perigee moves linearly with atime at the setup's rate, so the terms
  // follow it.
  const double w = epoch_.argumentOfPerigee + perigeeRate_ * atime;
  const double w2 = w + w;
  const double l2 = l + l;
  r.meanMotionDot = d2201_ * std::sin(w2 + l - g22) + d2211_ * std::sin(l - g22) +
                    d3210_ * std::sin(w + l - g32) + d3222_ * std::sin(-w + l - g32) +
                    d4410_ * std::sin(w2 + l2 - g44) + d4422_ * std::sin(l2 - g44) +
                    d5220_ * std::sin(w + l - g52) + d5232_ * std::sin(-w + l - g52) +
                    d5421_ * std::sin(w + l2 - g54) + d5433_ * std::sin(-w + l2 - g54);
  r.meanMotionDotDot =
      (d2201_ * std::cos(w2 + l - g22) + d2211_ * std::cos(l - g22) +
       d3210_ * std::cos(w + l - g32) + d3222_ * std::cos(-w + l - g32) +
       d5220_ * std::cos(w + l - g52) + d5232_ * std::cos(-w + l - g52) +
       2.0 * (d4410_ * std::cos(w2 + l2 - g44) + d4422_ * std::cos(l2 - g44) +
              d5421_ * std::cos(w + l2 - g54) + d5433_ * std::cos(-w + l2 - g54))) *
      r.longitudeDot;
  return r;
}

// Adds the linear drifts for t minutes from the epoch; for resonant orbits it then replaces the
// mean anomaly and mean motion with the integrated values.
void DeepSpace::ApplySecular(double t, MeanOrbit& orbit) {
  orbit.eccentricity += eccentricityRate_ * t;
  orbit.inclination += inclinationRate_ * t;
  orbit.argumentOfPerigee += perigeeDrift_ * t;
  orbit.node += nodeDrift_ * t;
  orbit.meanAnomaly += meanAnomalyRate_ * t;
  if (resonance_ == Resonance::None) return;

  // The integrator moves in fixed steps of half a day from the epoch towards t; it restarts
  // from the epoch when t lies behind it or on the other side of the epoch, so a result never
  // depends on the times asked before.
  constexpr double kStep = 720.0;
  constexpr double kHalfStepSquared = kStep * kStep / 2.0;
  // With a cached step at 1440, asking for 2000 continues from 1440, while asking for 1000 or -500
  // restarts at 0; at stepTime_ 0 the restart only reloads the epoch values.
  if (stepTime_ == 0.0 || t * stepTime_ <= 0.0 || std::fabs(t) < std::fabs(stepTime_)) {
    stepTime_ = 0;
    stepMeanMotion_ = epoch_.meanMotion;
    stepLongitude_ = longitudeAtEpoch_;
  }
  // The step takes the sign of t, so negative times are integrated backwards from the epoch.
  const double step = t > 0.0 ? kStep : -kStep;
  ResonanceRates rates;
  double remaining = 0;
  // Each pass takes the rates at the current point and stops without stepping once t is less than
  // a step away. For t = 1600 from 0 it steps to 720 and 1440, then stops with remaining = 160.
  for (;;) {
    rates = RatesAt(stepTime_, stepLongitude_, stepMeanMotion_);
    if (std::fabs(t - stepTime_) < kStep) {
      remaining = t - stepTime_;
      break;
    }
    // A second-order step: the longitude's second rate is the mean motion's first rate, and both
    // updates use the rates from the start of the step.
    stepLongitude_ += rates.longitudeDot * step + rates.meanMotionDot * kHalfStepSquared;
    stepMeanMotion_ += rates.meanMotionDot * step + rates.meanMotionDotDot * kHalfStepSquared;
    stepTime_ += step;
  }
  // The partial step uses the same form over remaining but is not stored, so the cache stays on a
  // whole step for the next call.
  const double meanMotion = stepMeanMotion_ + rates.meanMotionDot * remaining +
                            rates.meanMotionDotDot * remaining * remaining * 0.5;
  const double longitude = stepLongitude_ + rates.longitudeDot * remaining +
                           rates.meanMotionDot * remaining * remaining * 0.5;
  // The sidereal angle at t turns the integrated longitude back into a mean anomaly, undoing the
  // constructor's subtraction of the epoch angle.
  const double theta = ModTwoPi(siderealAngleAtEpoch_ + t * kEarthRotation);
  if (resonance_ == Resonance::OneDay) {
    orbit.meanAnomaly = longitude - orbit.node - orbit.argumentOfPerigee + theta;
  } else {
    orbit.meanAnomaly = longitude - 2.0 * orbit.node + 2.0 * theta;
  }
  orbit.meanMotion = meanMotion;
}

// Reads only values fixed at construction, so the same t always adds the same offsets to whatever
// orbit it is given.
void DeepSpace::ApplyPeriodic(double t, MeanOrbit& orbit) const {
  // Each body's mean anomaly, then its true anomaly to first order in its eccentricity.
  auto body = [t](const LongPeriodAmplitudes& h, double anomalyAtEpoch, double meanMotion,
                  double eccentricity, double out[5]) {
    const double m = anomalyAtEpoch + meanMotion * t;
    // f approximates the true anomaly as m + 2e sin m, which holds well for the small
    // eccentricities of the Sun and the Moon.
    const double f = m + 2.0 * eccentricity * std::sin(m);
    const double sinF = std::sin(f);
    const double f2 = 0.5 * sinF * sinF - 0.25;
    const double f3 = -0.5 * sinF * std::cos(f);
    out[0] = h.e2 * f2 + h.e3 * f3;
    out[1] = h.i2 * f2 + h.i3 * f3;
    out[2] = h.l2 * f2 + h.l3 * f3 + h.l4 * sinF;
    out[3] = h.gh2 * f2 + h.gh3 * f3 + h.gh4 * sinF;
    out[4] = h.h2 * f2 + h.h3 * f3;
  };
  // Both arrays hold, in order, the offsets of eccentricity, inclination, mean anomaly, the
  // perigee-and-node term and the node term.
  double sun[5];
  double moon[5];
  body(sun_, sunMeanAnomalyAtEpoch_, kSunMeanMotion, kSunEccentricity, sun);
  body(moon_, moonMeanAnomalyAtEpoch_, kMoonMeanMotion, kMoonEccentricity, moon);
  const double de = sun[0] + moon[0];
  const double di = sun[1] + moon[1];
  const double dl = sun[2] + moon[2];
  double dgh = sun[3] + moon[3];
  double dh = sun[4] + moon[4];

  // Inclination and eccentricity change first, so the sin i and cos i below use the perturbed
  // inclination.
  orbit.inclination += di;
  orbit.eccentricity += de;
  const double sinI = std::sin(orbit.inclination);
  const double cosI = std::cos(orbit.inclination);
  // From 0.2 rad up, the node share is divided by sin i and cos i of it is taken from the perigee;
  // lower inclinations use the pole components instead.
  if (orbit.inclination >= 0.2) {
    dh /= sinI;
    dgh -= cosI * dh;
    orbit.argumentOfPerigee += dgh;
    orbit.node += dh;
    orbit.meanAnomaly += dl;
    return;
  }
  // Near the equator the node is ill-defined: the terms are applied to the components of the
  // orbit's pole (Lyddane's form) and the node is read back from them.
  const double sinNode = std::sin(orbit.node);
  const double cosNode = std::cos(orbit.node);
  // alpha and beta are the pole's components, sin i sin node and sin i cos node, each moved by the
  // node and inclination offsets.
  const double alpha = sinI * sinNode + (dh * cosNode + di * cosI * sinNode);
  const double beta = sinI * cosNode + (-dh * sinNode + di * cosI * cosNode);
  const double node = ModTwoPi(orbit.node);
  const double longitude =
      orbit.meanAnomaly + orbit.argumentOfPerigee + cosI * node + (dl + dgh - di * node * sinI);
  double newNode = std::atan2(alpha, beta);
  // atan2 stays within ±π, so newNode is moved a full turn when it lands more than π from the
  // wrapped old node: an old node of 6.2 and an atan2 result of 0.1 give 6.38.
  if (std::fabs(node - newNode) > kPi) newNode += newNode < node ? kTwoPi : -kTwoPi;
  orbit.node = newNode;
  orbit.meanAnomaly += dl;
  // The perigee is recovered from the perturbed longitude after the node and mean anomaly are set,
  // so the three stay consistent with it.
  orbit.argumentOfPerigee = longitude - orbit.meanAnomaly - cosI * orbit.node;
}

}  // namespace quorvane::orbit
