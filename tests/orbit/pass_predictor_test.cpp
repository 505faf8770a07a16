/*
 * Checks PredictPasses against SGP4 propagation from two-line element sets, using a high-latitude
 * station for most cases. Predict searches forward from a set's epoch for a given number of days.
 * LookAt computes the look angles at any instant apart from the search: minutes since epoch into
 * the propagator, the TEME state into the Earth-fixed frame, then angles from the station. The
 * tests compare rise, culmination and set with those looks and check each way a search can end:
 * searched, never rising, never setting, or stopped where the model gives no orbit.
 */
#include "orbit/pass_predictor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "orbit/two_line_elements.h"

namespace quorvane::orbit {
namespace {

// Checksums are ignored, which lets the never-rises case edit an inclination in place; std::get
// throws if the lines do not parse.
ElementSet SetOf(const char* line1, const char* line2) {
  auto parsed = ParseElementLines(line1, line2, ChecksumRule::Ignored);
  return std::get<ElementSet>(parsed);
}

// Built once on first use and shared by every test that calls it.
const ElementSet& Cbers() {
  static const ElementSet set =
      SetOf("1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
            "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550");
  return set;
}

const ElementSet& Italsat() {
  static const ElementSet set =
      SetOf("1 24208U 96044A   06177.04061740 -.00000094  00000-0  10000-3 0  1600",
            "2 24208   3.8536  80.0121 0026640 311.0977  48.3000  1.00778054 36119");
  return set;
}

PassSearch Predict(const ElementSet& set, const GroundStation& station, double days,
                   double minElevation = 0.0, int maxPasses = 1000) {
  Sgp4Propagator propagator(set.elements);
  PassSearchRequest request;
  request.fromUnixSeconds = set.epochUnixSeconds;
  request.untilUnixSeconds = set.epochUnixSeconds + days * 86400.0;
  request.maxPasses = maxPasses;
  request.minElevationDeg = minElevation;
  return PredictPasses(propagator, set.epochUnixSeconds, station, request);
}

// The propagator takes minutes from the epoch, so an instant one hour after epoch is passed as 60.
LookAngles LookAt(const ElementSet& set, const GroundStation& station, double time) {
  Sgp4Propagator propagator(set.elements);
  const Propagation p = propagator.At((time - set.epochUnixSeconds) / 60.0);
  return LookFrom(MakeStationFrame(station), TemeToEarthFixed(p.state, time));
}

constexpr GroundStation kSvalbard{78.23, 15.41, 450.0};

// Rise and set lie on the lowest elevation, and the culmination found by bisection is at least
// as high as any second of the pass sampled afterwards: the highest elevation is the top, not a
// sample near it.
TEST(PassPredictor, FindsRiseSetAndTheTrueCulmination) {
  // Runs with a lowest elevation of 0 and of 10 degrees, so the rise and set search is checked
  // against a nonzero threshold too.
  for (const double minimum : {0.0, 10.0}) {
    SCOPED_TRACE(minimum);
    const PassSearch search = Predict(Cbers(), kSvalbard, 1.0, minimum);
    EXPECT_EQ(search.end, PassSearchEnd::Searched);
    ASSERT_GE(search.passes.size(), 8u);
    double previousSet = 0;
    for (const PredictedPass& pass : search.passes) {
      EXPECT_GT(pass.rise.unixSeconds, previousSet);
      EXPECT_LT(pass.rise.unixSeconds, pass.highest.unixSeconds);
      EXPECT_LT(pass.highest.unixSeconds, pass.set.unixSeconds);
      EXPECT_NEAR(pass.rise.elevationDeg, minimum, 1e-3);
      EXPECT_NEAR(pass.set.elevationDeg, minimum, 1e-3);
      EXPECT_FALSE(pass.upAtStart || pass.upAtEnd);
      double sampledHighest = -90;
      // Sampling each second from rise to set, the samples may not top the found culmination by
      // more than 1e-4 degrees, and the culmination may lie at most 0.01 degrees above the best
      // sample.
      for (double t = pass.rise.unixSeconds; t <= pass.set.unixSeconds; t += 1.0) {
        sampledHighest = std::max(sampledHighest, LookAt(Cbers(), kSvalbard, t).elevationDeg);
      }
      EXPECT_GE(pass.highest.elevationDeg, sampledHighest - 1e-4);
      EXPECT_LT(pass.highest.elevationDeg - sampledHighest, 0.01);
      previousSet = pass.set.unixSeconds;
    }
  }
}

TEST(PassPredictor, AHigherLowestElevationShortensEveryPass) {
  const PassSearch low = Predict(Cbers(), kSvalbard, 1.0, 0.0);
  const PassSearch high = Predict(Cbers(), kSvalbard, 1.0, 30.0);
  ASSERT_FALSE(high.passes.empty());
  EXPECT_LT(high.passes.size(), low.passes.size());
  for (const PredictedPass& pass : high.passes) {
    // Each pass above 30 degrees must sit strictly inside one found at 0 degrees with the same
    // culmination to 1e-6 degrees, so the top does not depend on the threshold.
    const auto outer = std::ranges::find_if(low.passes, [&](const PredictedPass& p) {
      return p.rise.unixSeconds < pass.rise.unixSeconds && pass.set.unixSeconds < p.set.unixSeconds;
    });
    ASSERT_NE(outer, low.passes.end());
    EXPECT_NEAR(outer->highest.elevationDeg, pass.highest.elevationDeg, 1e-6);
    EXPECT_GE(pass.highest.elevationDeg, 30.0);
  }
}

TEST(PassPredictor, StopsAtThePassesAskedFor) {
  // Thirty days hold far more than three passes, yet stopping at maxPasses still ends as Searched.
  const PassSearch search = Predict(Cbers(), kSvalbard, 30.0, 0.0, 3);
  EXPECT_EQ(search.passes.size(), 3u);
  EXPECT_EQ(search.end, PassSearchEnd::Searched);
}

TEST(PassPredictor, SaysWhenTheSatelliteNeverRises) {
  // A low orbit of 5 degrees is always below the horizon at 78 degrees north.
  const ElementSet equatorial =
      SetOf("1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
            "2 28057   5.0000 247.6961 0000884  88.1964 271.9322 14.35478080140550");
  const PassSearch search = Predict(equatorial, kSvalbard, 365.0);
  EXPECT_EQ(search.end, PassSearchEnd::NeverRises);
  EXPECT_TRUE(search.passes.empty());
}

TEST(PassPredictor, SaysWhenTheSatelliteNeverSets) {
  // The near-geostationary satellite stands high over Sydney all week.
  const PassSearch search = Predict(Italsat(), {-33.87, 151.21, 50.0}, 7.0);
  EXPECT_EQ(search.end, PassSearchEnd::NeverSets);
  ASSERT_EQ(search.passes.size(), 1u);
  EXPECT_TRUE(search.passes[0].upAtStart);
  EXPECT_TRUE(search.passes[0].upAtEnd);
  EXPECT_GT(search.passes[0].highest.elevationDeg, 40.0);
}

TEST(PassPredictor, APassUnderWayAtTheStartBeginsThere) {
  const PassSearch whole = Predict(Cbers(), kSvalbard, 1.0);
  ASSERT_FALSE(whole.passes.empty());
  const PredictedPass& first = whole.passes[0];
  Sgp4Propagator propagator(Cbers().elements);
  PassSearchRequest request;
  // Starting the window at the first pass's culmination means the satellite is already up when the
  // search begins.
  request.fromUnixSeconds = first.highest.unixSeconds;
  request.untilUnixSeconds = first.highest.unixSeconds + 3600.0;
  const PassSearch late = PredictPasses(propagator, Cbers().epochUnixSeconds, kSvalbard, request);
  ASSERT_FALSE(late.passes.empty());
  EXPECT_TRUE(late.passes[0].upAtStart);
  // The rise of a pass under way is the window start itself, and its set must agree with the whole
  // search's set to 0.01 seconds.
  EXPECT_DOUBLE_EQ(late.passes[0].rise.unixSeconds, first.highest.unixSeconds);
  EXPECT_NEAR(late.passes[0].set.unixSeconds, first.set.unixSeconds, 1e-2);
}

TEST(PassPredictor, EndsWhereTheModelGivesNoOrbit) {
  // A sub-orbital upper stage that the model loses within the hour.
  const ElementSet decaying =
      SetOf("1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
            "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708");
  const PassSearch search = Predict(decaying, {0.0, 0.0, 0.0}, 1.0);
  EXPECT_EQ(search.end, PassSearchEnd::ModelFailed);
  EXPECT_EQ(search.error, ModelError::Decayed);
  // The end is placed to the second: an orbit a second before it, none at it.
  Sgp4Propagator propagator(decaying.elements);
  // errorUnixSeconds is turned into minutes since epoch: the model must fail at that instant and
  // give an orbit one second earlier.
  const double minutes = (search.errorUnixSeconds - decaying.epochUnixSeconds) / 60.0;
  EXPECT_EQ(propagator.At(minutes).error, ModelError::Decayed);
  EXPECT_EQ(propagator.At(minutes - 1.0 / 60.0).error, ModelError::None);
  // The model's verification output loses it 50 to 55 minutes after its epoch, and no later
  // than a few hours it is gone whatever the samples.
  EXPECT_GT(minutes, 50.0);
  EXPECT_LT(minutes, 240.0);
}

}  // namespace
}  // namespace quorvane::orbit
