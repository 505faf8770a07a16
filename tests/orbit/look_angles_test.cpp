#include "orbit/look_angles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/sidereal_time.h"

namespace quorvane::orbit {
namespace {

TEST(SiderealTime, MatchesTheIauValuesAtKnownInstants) {
  // J2000.0: 18h 41m 50.54841s.
  EXPECT_NEAR(GreenwichSiderealAngle(0.0) / kDegree, 280.46061837, 1e-7);
  // 2006-06-26 00:00 UT, a day later by 360.9856 degrees: the angle advances, wrapped.
  const double days = 1151280000.0 / 86400.0 - kUnixToJ2000Days;
  const double next = GreenwichSiderealAngle(days + 1.0) - GreenwichSiderealAngle(days);
  EXPECT_NEAR(std::remainder(next / kDegree, 360.0), 0.98564736629, 1e-6);
}

TEST(StationFrame, LiesOnTheWgs84Ellipsoid) {
  const StationFrame equator = MakeStationFrame({0.0, 0.0, 0.0});
  EXPECT_NEAR(equator.positionKm.x, 6378.137, 1e-9);
  EXPECT_NEAR(equator.positionKm.y, 0.0, 1e-9);
  const StationFrame pole = MakeStationFrame({90.0, 0.0, 1000.0});
  EXPECT_NEAR(pole.positionKm.z, 6356.7523142 + 1.0, 1e-6);
  const StationFrame east = MakeStationFrame({0.0, 90.0, 0.0});
  EXPECT_NEAR(east.positionKm.y, 6378.137, 1e-9);
}

// An Earth-fixed position and velocity straight from the station's east, north and up.
StateVector Local(const StationFrame& s, Vec3 offsetKm, Vec3 rateKmS) {
  auto along = [&](const Vec3& v) {
    return Vec3{s.east.x * v.x + s.north.x * v.y + s.up.x * v.z,
                s.east.y * v.x + s.north.y * v.y + s.up.y * v.z,
                s.east.z * v.x + s.north.z * v.y + s.up.z * v.z};
  };
  const Vec3 offset = along(offsetKm);
  return {{s.positionKm.x + offset.x, s.positionKm.y + offset.y, s.positionKm.z + offset.z},
          along(rateKmS)};
}

struct LookCase {
  const char* name;
  Vec3 eastNorthUp;
  double azimuth;
  double elevation;
};

class LookAnglesTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookAnglesTest, AreMeasuredFromNorthThroughEastAndFromTheHorizon) {
  const StationFrame station = MakeStationFrame({48.1, 11.6, 520.0});
  const LookCase& c = GetParam();
  const LookAngles look = LookFrom(station, Local(station, c.eastNorthUp, {}));
  EXPECT_NEAR(look.elevationDeg, c.elevation, 1e-9);
  if (c.elevation < 89.9) {
    EXPECT_NEAR(look.azimuthDeg, c.azimuth, 1e-9);
  }
  EXPECT_NEAR(look.rangeKm, Length(c.eastNorthUp), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Directions, LookAnglesTest,
                         ::testing::Values(LookCase{"Zenith", {0, 0, 400}, 0, 90},
                                           LookCase{"North", {0, 1000, 0}, 0, 0},
                                           LookCase{"EastRaised", {1000, 0, 1000}, 90, 45},
                                           LookCase{"South", {0, -500, 0}, 180, 0},
                                           LookCase{"WestBelow", {-1000, 0, -1000}, 270, -45},
                                           LookCase{"NorthWest", {-700, 700, 0}, 315, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The elevation rate is exact: it matches the elevation's change over a short time.
TEST(LookAngles, ElevationRateIsTheElevationsDerivative) {
  const StationFrame station = MakeStationFrame({-33.9, 151.2, 40.0});
  const Vec3 start{300.0, -900.0, 450.0};
  const Vec3 rate{-4.1, 5.3, 1.2};
  const double dt = 1e-3;
  const LookAngles now = LookFrom(station, Local(station, start, rate));
  const Vec3 later{start.x + rate.x * dt, start.y + rate.y * dt, start.z + rate.z * dt};
  const LookAngles then = LookFrom(station, Local(station, later, rate));
  const double numeric = (then.elevationDeg - now.elevationDeg) * kDegree / dt;
  EXPECT_NEAR(now.elevationRate, numeric, 1e-7);
}

// The model frame turns into the Earth-fixed one by the sidereal angle, and the Earth's
// rotation comes off the velocity: a point fixed to the Earth stands still in it.
TEST(LookAngles, AnEarthFixedPointHasNoVelocityInTheEarthFixedFrame) {
  const double time = 1151349254.0;
  const double angle = GreenwichSiderealAngle(time / 86400.0 - kUnixToJ2000Days);
  const double omega = 7.292115146706979e-5;
  const Vec3 fixed{4000.0, 3000.0, 3500.0};
  // The same point in the model's frame and its velocity there, from the Earth's turning.
  const Vec3 inModel{fixed.x * std::cos(angle) - fixed.y * std::sin(angle),
                     fixed.x * std::sin(angle) + fixed.y * std::cos(angle), fixed.z};
  const Vec3 velocity{-omega * inModel.y, omega * inModel.x, 0.0};
  const StateVector back = TemeToEarthFixed({inModel, velocity}, time);
  EXPECT_NEAR(back.positionKm.x, fixed.x, 1e-9);
  EXPECT_NEAR(back.positionKm.y, fixed.y, 1e-9);
  EXPECT_NEAR(Length(back.velocityKmPerS), 0.0, 1e-12);
}

}  // namespace
}  // namespace quorvane::orbit
