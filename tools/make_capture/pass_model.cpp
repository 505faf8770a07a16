#include "make_capture/pass_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvane::tools {
namespace {

constexpr double kEarthRadiusKm = 6378.137;
constexpr double kEarthMu = 398600.4418;  // km^3/s^2
constexpr double kAltitudeKm = 500.0;
constexpr double kOrbitRadiusKm = kEarthRadiusKm + kAltitudeKm;
constexpr double kInclinationDeg = 97.4;
// The pass starts shortly before the orbit enters the earth's shadow (the sun lies along +X),
// so a few minutes of telemetry show both sunlight and eclipse.
constexpr double kStartArgumentDeg = 93.0;
constexpr std::uint32_t kElapsedAtStart = 1'843'200;  // seconds since the last reset

constexpr double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

std::uint16_t ClampU16(double value) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(value), 0L, 65535L));
}

std::int8_t ClampS8(double value) {
  return static_cast<std::int8_t>(std::clamp(std::lround(value), -128L, 127L));
}

}  // namespace

PassModel::PassModel() {
  // Panels, boards and radio start near their sunlit equilibrium.
  temperatures_ = {22, 18, 9, 12, 4, 24, 23, 19, 20, 18, 21, 27, 26};
}

double PassModel::Noise() {
  noiseState_ ^= noiseState_ << 13;
  noiseState_ ^= noiseState_ >> 7;
  noiseState_ ^= noiseState_ << 17;
  return static_cast<double>(noiseState_ >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

SatelliteSample PassModel::Step(double seconds) {
  const double dt = std::max(0.0, seconds - lastSeconds_);
  lastSeconds_ = seconds;
  SatelliteSample s;

  // Orbit: argument of latitude u in a plane of inclination i with its node on +X.
  const double meanMotion = std::sqrt(kEarthMu / std::pow(kOrbitRadiusKm, 3));
  const double u = Radians(kStartArgumentDeg) + meanMotion * seconds;
  const double inclination = Radians(kInclinationDeg);
  const double speed = meanMotion * kOrbitRadiusKm;
  s.positionKm = {kOrbitRadiusKm * std::cos(u),
                  kOrbitRadiusKm * std::sin(u) * std::cos(inclination),
                  kOrbitRadiusKm * std::sin(u) * std::sin(inclination)};
  s.velocityKmPerS = {-speed * std::sin(u), speed * std::cos(u) * std::cos(inclination),
                      speed * std::cos(u) * std::sin(inclination)};
  const double offAxis = std::hypot(s.positionKm[1], s.positionKm[2]);
  s.inSunlight = s.positionKm[0] > 0 || offAxis > kEarthRadiusKm;
  // The receiver falls back to the orbit elements now and then.
  s.positionFlag = std::fmod(seconds, 300.0) < 20.0 ? 0 : 1;

  // Battery: charges towards 8.2 V in sunlight, drains slowly in eclipse.
  const double target = s.inSunlight ? 8200.0 : 7400.0;
  batteryMillivolts_ += (target - batteryMillivolts_) * (1.0 - std::exp(-dt / 1800.0));
  s.batteryMillivolts = ClampU16(batteryMillivolts_ + 3 * Noise());
  s.batteryMode = batteryMillivolts_ > 8100 ? 4 : 3;
  s.batteryMilliamps = ClampU16((s.inSunlight ? 720.0 : 235.0) + 12 * Noise());

  // Switches: the boom switch is off again since the boom is out; the SD card and magnetorquers
  // cycle.
  const bool magnetorquers = std::fmod(seconds, 120.0) < 60.0;
  const bool sdCard = std::fmod(seconds, 90.0) < 15.0;
  s.powerSwitches = 0b1110'0110 | (magnetorquers ? 0b1'0000 : 0) | (sdCard ? 0b1000 : 0);

  // Attitude: a slow tumble about an axis fixed in space.
  const double spin = Radians(0.8) * seconds;
  const double axisNorm = std::sqrt(1.0 + 0.25 + 0.09);
  const double half = spin / 2;
  s.attitude = {static_cast<float>(std::cos(half)),
                static_cast<float>(std::sin(half) * 1.0 / axisNorm),
                static_cast<float>(std::sin(half) * -0.5 / axisNorm),
                static_cast<float>(std::sin(half) * 0.3 / axisNorm)};
  s.gyroBias = {static_cast<float>(0.0021 + 0.0001 * Noise()),
                static_cast<float>(-0.0013 + 0.0001 * Noise()),
                static_cast<float>(0.0004 + 0.0001 * Noise())};
  for (int axis = 0; axis < 3; ++axis) {
    const double rate = 2.9 * std::sin(Radians(3.0) * seconds + axis * 2.1);
    s.estimatedRate[axis] = static_cast<float>(rate);
    s.measuredRate[axis] = static_cast<float>(rate + 0.05 * Noise());
  }
  s.attitudeStatus =
      static_cast<std::uint8_t>(0b1010'0000 | (s.inSunlight ? 0b10 : 0) | (seconds > 90 ? 0b1 : 0));
  for (int k = 0; k < 4; ++k) {
    s.attitudeVariance[k] =
        static_cast<float>((seconds > 90 ? 2e-4 : 3e-2) * (1.0 + 0.2 * k + 0.1 * Noise()));
  }
  s.operationMode = 1;
  s.elapsedSeconds = kElapsedAtStart + static_cast<std::uint32_t>(seconds);

  // Temperatures relax towards a sunlit or shadowed equilibrium; outer panels react fastest.
  static constexpr std::array<double, 13> kSunlit = {28, 24, 14, 17, 6,  25, 24,
                                                     21, 22, 20, 23, 29, 28};
  static constexpr std::array<double, 13> kShadow = {-18, -22, -25, -20, -28, 12, 11,
                                                     8,   9,   7,   10,  14,  13};
  static constexpr std::array<double, 13> kTimeConstant = {600,  600,  700,  700,  900,  2400, 2400,
                                                           2000, 2000, 2000, 2000, 1500, 1500};
  for (std::size_t k = 0; k < temperatures_.size(); ++k) {
    const double goal = s.inSunlight ? kSunlit[k] : kShadow[k];
    temperatures_[k] += (goal - temperatures_[k]) * (1.0 - std::exp(-dt / kTimeConstant[k]));
    s.temperatures[k] = ClampS8(temperatures_[k]);
  }

  const double solar = s.inSunlight ? 1.0 : 0.0;
  const std::array<double, 3> panelLight = {std::abs(std::cos(spin)), std::abs(std::sin(spin)),
                                            std::abs(std::cos(spin * 0.7))};
  s.currents = {0,
                ClampU16(118 + 40 * (std::fmod(seconds, 30.0) < 4 ? 1 : 0) + 2 * Noise()),
                ClampU16(64 + 2 * Noise()),
                ClampU16(sdCard ? 42 + Noise() : 0),
                ClampU16(magnetorquers ? 96 + 3 * Noise() : 0),
                ClampU16(58 + 2 * Noise()),
                ClampU16(solar * (4300 + 700 * panelLight[0]) + 25 + 5 * Noise()),
                ClampU16(solar * (4300 + 700 * panelLight[1]) + 25 + 5 * Noise()),
                ClampU16(solar * (4300 + 700 * panelLight[2]) + 25 + 5 * Noise()),
                ClampU16(solar * 310 * panelLight[0] + 2 * std::abs(Noise())),
                ClampU16(solar * 310 * panelLight[1] + 2 * std::abs(Noise())),
                ClampU16(solar * 310 * panelLight[2] + 2 * std::abs(Noise()))};

  s.deployStatus = 0b11;  // boom and UHF antenna are out
  s.uhfReleaseTrials = 1;
  s.boomReleaseTrials = 2;
  return s;
}

}  // namespace quorvane::tools
