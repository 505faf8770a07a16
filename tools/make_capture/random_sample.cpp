/*
 * Draws SatelliteSample values from a xorshift generator with a fixed seed. Bits advances the
 * 64-bit state, Uniform scales its top 53 bits into a range, and Next fills the fields in a fixed
 * order. Each field takes its draws in that order, so reordering or adding a field changes every
 * later value of the capture.
 */
#include "make_capture/random_sample.h"

namespace quorvane::tools {

// The state must stay nonzero, since xorshift maps zero to zero forever; the nonzero seed ensures
// this.
std::uint64_t RandomSampleSource::Bits() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return state_;
}

double RandomSampleSource::Uniform(double low, double high) {
  // The top 53 bits give a unit value in [0, 1), so with -21000 and 21000 a unit of 0.5 yields 0.
  const double unit = static_cast<double>(Bits() >> 11) / static_cast<double>(1ULL << 53);
  return low + (high - low) * unit;
}

SatelliteSample RandomSampleSource::Next() {
  // Narrow fields keep only the low bits of one draw.
  const auto byte = [this] { return static_cast<std::uint8_t>(Bits()); };
  const auto u16 = [this] { return static_cast<std::uint16_t>(Bits()); };
  const auto real = [this] { return static_cast<float>(Uniform(-1e4, 1e4)); };
  SatelliteSample s;
  // Positions and velocities travel as signed 32-bit counts of 1E-5 km and km/s.
  for (double& km : s.positionKm) km = Uniform(-21000, 21000);
  for (double& speed : s.velocityKmPerS) speed = Uniform(-21000, 21000);
  s.positionFlag = byte();
  s.batteryMode = byte();
  s.batteryMillivolts = u16();
  s.batteryMilliamps = u16();
  s.powerSwitches = byte();
  for (auto& current : s.currents) current = u16();
  for (auto& value : s.attitude) value = real();
  for (auto& value : s.gyroBias) value = real();
  for (auto& value : s.estimatedRate) value = real();
  for (auto& value : s.measuredRate) value = real();
  s.attitudeStatus = byte();
  for (auto& value : s.attitudeVariance) value = real();
  s.operationMode = byte();
  s.elapsedSeconds = static_cast<std::uint32_t>(Bits());
  // Bytes 128 to 255 wrap to -128 to -1, covering the whole signed range.
  for (auto& temperature : s.temperatures) temperature = static_cast<std::int8_t>(byte());
  s.deployStatus = byte();
  s.uhfReleaseTrials = byte();
  s.boomReleaseTrials = byte();
  return s;
}

}  // namespace quorvane::tools
