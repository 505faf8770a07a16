#pragma once

#include "orbit/orbit_math.h"
#include "orbit/sgp4_propagator.h"

namespace quorvane::orbit {

// The station's place on the WGS-84 ellipsoid.
struct GroundStation {
  double latitudeDeg = 0;   // geodetic, north positive
  double longitudeDeg = 0;  // east positive
  double altitudeM = 0;     // above the ellipsoid
};

// The station in Earth-fixed coordinates with its local east, north and up directions.
struct StationFrame {
  Vec3 positionKm;
  Vec3 east;
  Vec3 north;
  Vec3 up;
};

StationFrame MakeStationFrame(const GroundStation& station);

// Where the satellite is seen from the station. The elevation rate's sign tells a rising
// satellite from a setting one; it is exact, not a difference of two samples.
struct LookAngles {
  double azimuthDeg = 0;    // [0, 360), from north through east
  double elevationDeg = 0;  // [-90, 90]
  double rangeKm = 0;
  double elevationRate = 0;  // rad/s
};

// Model frame to Earth-fixed: a turn about the pole by the sidereal angle (polar motion and
// UT1 - UTC are below what pass times are given to). `unixSeconds` is the state's UTC time.
struct EarthTurn {
  double cosAngle = 1;
  double sinAngle = 0;
};
EarthTurn EarthTurnAt(double unixSeconds);
Vec3 TurnWithEarth(const Vec3& teme, const EarthTurn& turn);
StateVector TemeToEarthFixed(const StateVector& teme, const EarthTurn& turn);
StateVector TemeToEarthFixed(const StateVector& teme, double unixSeconds);

LookAngles LookFrom(const StationFrame& station, const StateVector& earthFixed);

}  // namespace quorvane::orbit
