#pragma once

#include <array>
#include <cstdint>

namespace quorvane::tools {

// The state of the satellite at one moment, in the units its telemetry carries.
struct SatelliteSample {
  std::array<double, 3> positionKm{};
  std::array<double, 3> velocityKmPerS{};
  bool inSunlight = true;
  std::uint8_t positionFlag = 1;  // 0 TLE, 1 GPS
  std::uint8_t batteryMode = 3;   // 3 nominal, 4 full
  std::uint16_t batteryMillivolts = 0;
  std::uint16_t batteryMilliamps = 0;
  std::uint8_t powerSwitches = 0;            // bit 7 switch #1 .. bit 0 boom
  std::array<std::uint16_t, 12> currents{};  // boom, UHF, GPS up, SD, magnetorquers, GPS side,
                                             // solar volts X Y Z, solar currents X Y Z
  std::array<float, 4> attitude{};           // quaternion q0..q3
  std::array<float, 3> gyroBias{};           // rad/s
  std::array<float, 3> estimatedRate{};      // deg/s
  std::array<float, 3> measuredRate{};       // deg/s
  std::uint8_t attitudeStatus = 0;           // bit 1 sunlit, bit 0 converged
  std::array<float, 4> attitudeVariance{};
  std::uint8_t operationMode = 1;  // standby
  std::uint32_t elapsedSeconds = 0;
  std::array<std::int8_t, 13> temperatures{};  // solar +X +Y -X -Y -Z, OBC 1 2, EPS 1..4, UHF 1 2
  std::uint8_t deployStatus = 0;               // bit 1 boom deployed, bit 0 UHF antenna
  std::uint8_t uhfReleaseTrials = 0;
  std::uint8_t boomReleaseTrials = 0;
};

// A simple, deterministic model of the satellite: a circular 500 km sun-synchronous orbit, a
// battery that charges in sunlight and drains in eclipse, panels that warm and cool slowly, a
// slowly tumbling attitude and a boom deployed long ago. Steps must go forward in time.
class PassModel {
 public:
  PassModel();
  // Seconds after the start of the pass; each call advances the thermal and battery state.
  SatelliteSample Step(double seconds);

 private:
  double Noise();  // uniform in [-1, 1), from a fixed seed

  double lastSeconds_ = 0;
  double batteryMillivolts_ = 8020;
  std::array<double, 13> temperatures_{};
  std::uint64_t noiseState_ = 0x9E3779B97F4A7C15ULL;
};

}  // namespace quorvane::tools
