/*
 * Converts a geodetic station into Earth-fixed coordinates with its local east, north and up axes,
 * turns model-frame states about the pole by the Greenwich sidereal angle into that Earth-fixed
 * frame, and projects the station-to-satellite vector onto the local axes. The result is azimuth,
 * elevation, range and the exact elevation rate. The station frame is built once and reused. An
 * EarthTurn lets one sidereal angle serve several vectors at the same instant. LookFrom expects an
 * Earth-fixed state, so TemeToEarthFixed comes first.
 */
#include "orbit/look_angles.h"

#include <cmath>

#include "orbit/sidereal_time.h"

namespace quorvane::orbit {
namespace {

// WGS-84: the station's coordinates are given on it.
constexpr double kWgs84EquatorKm = 6378.137;
constexpr double kWgs84Flattening = 1.0 / 298.257223563;
// The Earth's rotation rate in rad/s.
constexpr double kEarthRotationPerSecond = 7.292115146706979e-5;

}  // namespace

StationFrame MakeStationFrame(const GroundStation& station) {
  const double lat = station.latitudeDeg * kDegree;
  const double lon = station.longitudeDeg * kDegree;
  const double sinLat = std::sin(lat);
  const double cosLat = std::cos(lat);
  const double sinLon = std::sin(lon);
  const double cosLon = std::cos(lon);
  // Squared eccentricity from the flattening, f(2 - f), about 0.00669.
  const double e2 = kWgs84Flattening * (2.0 - kWgs84Flattening);
  // Prime-vertical radius at this latitude: 6378.137 km on the equator, growing toward the poles.
  const double primeVertical = kWgs84EquatorKm / std::sqrt(1.0 - e2 * sinLat * sinLat);
  const double h = station.altitudeM / 1000.0;
  StationFrame frame;
  // The z part uses N(1 - e²) for the flattening; at the pole with h = 0 it gives about 6356.75
  // km.
  frame.positionKm = {(primeVertical + h) * cosLat * cosLon, (primeVertical + h) * cosLat * sinLon,
                      (primeVertical * (1.0 - e2) + h) * sinLat};
  frame.east = {-sinLon, cosLon, 0.0};
  frame.north = {-sinLat * cosLon, -sinLat * sinLon, cosLat};
  frame.up = {cosLat * cosLon, cosLat * sinLon, sinLat};
  return frame;
}

EarthTurn EarthTurnAt(double unixSeconds) {
  const double angle = GreenwichSiderealAngle(unixSeconds / 86400.0 - kUnixToJ2000Days);
  return {std::cos(angle), std::sin(angle)};
}

Vec3 TurnWithEarth(const Vec3& r, const EarthTurn& turn) {
  const double c = turn.cosAngle;
  const double s = turn.sinAngle;
  // Rotates by minus the angle about z, because the Earth-fixed axes lead the model's axes by that
  // angle.
  return {c * r.x + s * r.y, -s * r.x + c * r.y, r.z};
}

StateVector TemeToEarthFixed(const StateVector& teme, const EarthTurn& turn) {
  StateVector fixed;
  fixed.positionKm = TurnWithEarth(teme.positionKm, turn);
  const Vec3 v = TurnWithEarth(teme.velocityKmPerS, turn);
  // The frame turns with the Earth: its own motion is taken off the velocity.
  fixed.velocityKmPerS = {v.x + kEarthRotationPerSecond * fixed.positionKm.y,
                          v.y - kEarthRotationPerSecond * fixed.positionKm.x, v.z};
  return fixed;
}

StateVector TemeToEarthFixed(const StateVector& teme, double unixSeconds) {
  return TemeToEarthFixed(teme, EarthTurnAt(unixSeconds));
}

LookAngles LookFrom(const StationFrame& station, const StateVector& earthFixed) {
  const Vec3 range = earthFixed.positionKm - station.positionKm;
  // The station is fixed in this frame, so the satellite's Earth-fixed velocity is the range rate.
  const Vec3& rate = earthFixed.velocityKmPerS;
  const double east = Dot(range, station.east);
  const double north = Dot(range, station.north);
  const double up = Dot(range, station.up);
  const double horizontal2 = east * east + north * north;
  const double horizontal = std::sqrt(horizontal2);
  LookAngles look;
  look.rangeKm = Length(range);
  look.elevationDeg = std::atan2(up, horizontal) / kDegree;
  double azimuth = std::atan2(east, north) / kDegree;
  // atan2 returns (-180, 180]; for example, due west at -90 becomes 270.
  if (azimuth < 0.0) azimuth += 360.0;
  look.azimuthDeg = azimuth;
  // d/dt atan2(up, horizontal) = (up' h - up h') / (h² + up²), with h' = (e e' + n n') / h.
  const double upRate = Dot(rate, station.up);
  // Straight overhead the horizontal distance is zero, so its rate is set to zero there.
  const double horizontalRate =
      horizontal > 0.0
          ? (east * Dot(rate, station.east) + north * Dot(rate, station.north)) / horizontal
          : 0.0;
  // The denominator is the squared range, which is zero only if the satellite and the station
  // coincide.
  look.elevationRate = (upRate * horizontal - up * horizontalRate) / (horizontal2 + up * up);
  return look;
}

}  // namespace quorvane::orbit
