#pragma once

#include <cmath>
#include <numbers>

namespace quorvane::orbit {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
inline constexpr double kDegree = std::numbers::pi / 180.0;

struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

// The remainder as the model takes it: the sign of the dividend kept (C's fmod), never wrapped
// into [0, 2 pi), because the model's later steps depend on that.
inline double ModTwoPi(double angle) { return std::fmod(angle, kTwoPi); }

}  // namespace quorvane::orbit
