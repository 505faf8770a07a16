#include "orbit/pass_predictor.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "orbit/wgs72.h"

namespace quorvane::orbit {
namespace {

constexpr double kEarthRotationPerSecond = 7.292115146706979e-5;
// Rise and set are found to this many seconds; culminations, where the elevation is flat, to
// the second tolerance.
constexpr double kTimeTolerance = 1.0e-3;
constexpr double kCulminationTolerance = 5.0e-2;
// How fast the orbit's plane can turn against the Earth-fixed frame: the Earth's rotation and
// the fastest nodal drift of a low orbit (8 degrees a day), with room.
constexpr double kPlaneRateBound = kEarthRotationPerSecond + 2.0e-6;
// Samples inside the cone per turn of the satellite's direction at its fastest: many more than
// the one culmination and one lowest point a turn brings, so a stretch between two samples
// never holds two of them.
constexpr double kStepsPerTurn = 50.0;
constexpr double kLongestStep = 900.0;
// Slack on the visibility cone: the local vertical's tilt from the geocentric one (0.2 degrees
// at most) and the orbit's slow changes.
constexpr double kConeMargin = 1.0 * kDegree;

struct Sample {
  double t = 0;
  LookAngles look;
  double centralAngle = 0;  // between the station and the satellite, seen from the geocentre
  double planeAngle = 0;    // between the station and the orbit's plane, seen from there
  double radiusKm = 0;
};

class PassScan {
 public:
  PassScan(Sgp4Propagator& propagator, double epochUnixSeconds, const GroundStation& station,
           const PassSearchRequest& request)
      : propagator_(propagator),
        epoch_(epochUnixSeconds),
        station_(MakeStationFrame(station)),
        request_(request) {
    const MeanElements& el = propagator.Elements();
    const double e = std::min(el.eccentricity, 0.999);
    const double perMinute = el.meanMotion;
    // The fastest the satellite's direction from the geocentre can turn against the Earth: at
    // perigee, with room for the mean motion growing by drag.
    const double perigeeRate =
        perMinute / 60.0 * (1.0 + e) * (1.0 + e) / std::pow(1.0 - e * e, 1.5);
    angularRateBound_ = 1.1 * perigeeRate + kEarthRotationPerSecond;
    const double semiMajorKm = std::pow(wgs72::kXke / perMinute, 2.0 / 3.0) * wgs72::kEarthRadiusKm;
    const double apogeeKm = semiMajorKm * (1.0 + e) * 1.01;
    const double stationRadius = Length(station_.positionKm);
    stationDirection_ = {station_.positionKm.x / stationRadius,
                         station_.positionKm.y / stationRadius,
                         station_.positionKm.z / stationRadius};
    coneHalfAngle_ = std::acos(std::min(1.0, stationRadius / apogeeKm)) + kConeMargin;
    step_ = std::clamp(kTwoPi / angularRateBound_ / kStepsPerTurn, 1.0, kLongestStep);
    if (e > 0.1) {
      const double semiLatusKm = semiMajorKm * (1.0 - e * e);
      angularMomentum_ = std::sqrt(wgs72::kMuKm3PerS2 * semiLatusKm);
      fastestSpeed_ = 1.1 * angularMomentum_ / (semiMajorKm * (1.0 - e));
    }
    const double inclination = el.inclination;
    highestLatitude_ = std::min(inclination, std::numbers::pi - inclination);
    stationLatitude_ = std::asin(station_.positionKm.z / stationRadius);
  }

  // The step from a sample: an eccentric orbit's direction turns slowly far from perigee, so
  // the step grows there, as long as the satellite cannot come within 80 % of its distance
  // before the next sample.
  double StepFrom(const Sample& s) const {
    if (angularMomentum_ == 0.0) return step_;
    const double nearest = 0.8 * s.radiusKm;
    const double rate = 1.1 * angularMomentum_ / (nearest * nearest) + kEarthRotationPerSecond;
    double step = std::min(kTwoPi / rate / kStepsPerTurn, kLongestStep);
    while (step > step_ && fastestSpeed_ * step > 0.2 * s.radiusKm) step *= 0.5;
    return std::max(step, step_);
  }

  bool NeverRises() const {
    return std::fabs(stationLatitude_) - highestLatitude_ > coneHalfAngle_;
  }

  PassSearch Run();

 private:
  std::optional<Sample> At(double t);
  bool Above(const Sample& s) const { return s.look.elevationDeg >= request_.minElevationDeg; }
  static PassPoint Point(const Sample& s) { return {s.t, s.look.azimuthDeg, s.look.elevationDeg}; }
  // The time in [a, b] where `rule` turns from a's value to b's, by bisection.
  template <typename Rule>
  std::optional<Sample> Bisect(Sample a, Sample b, Rule rule, double tolerance);
  // The culmination or lowest point in [a, b], where the elevation rate changes sign.
  std::optional<Sample> Extremum(Sample a, Sample b);
  // The time in [a, b] where the elevation crosses the lowest elevation, by false position
  // with the Illinois step (the elevation is smooth and monotonic there).
  std::optional<Sample> Crossing(Sample a, Sample b);
  bool Failed(double t, ModelError error);
  // Narrows the failure found at `bad` down to the second after the last time with an orbit.
  void LocateFailure(double good, double bad);

  Sgp4Propagator& propagator_;
  double epoch_;
  StationFrame station_;
  Vec3 stationDirection_;
  PassSearchRequest request_;
  double angularRateBound_ = 0;
  double coneHalfAngle_ = 0;
  double step_ = 60.0;          // at perigee
  double angularMomentum_ = 0;  // km²/s, for eccentric orbits only
  double fastestSpeed_ = 0;     // km/s, at perigee
  double highestLatitude_ = 0;
  double stationLatitude_ = 0;
  PassSearch result_;
  std::optional<PredictedPass> open_;
};

std::optional<Sample> PassScan::At(double t) {
  const Propagation p = propagator_.At((t - epoch_) / 60.0);
  if (p.error != ModelError::None) {
    Failed(t, p.error);
    return std::nullopt;
  }
  Sample s;
  s.t = t;
  const EarthTurn turn = EarthTurnAt(t);
  const StateVector fixed = TemeToEarthFixed(p.state, turn);
  s.look = LookFrom(station_, fixed);
  s.radiusKm = Length(fixed.positionKm);
  const double cosine = Dot(fixed.positionKm, stationDirection_) / s.radiusKm;
  s.centralAngle = std::acos(std::clamp(cosine, -1.0, 1.0));
  // The orbit's pole turned into the Earth-fixed frame as the position was.
  const Vec3 pole = Cross(p.state.positionKm, p.state.velocityKmPerS);
  const Vec3 fixedPole = TurnWithEarth(pole, turn);
  s.planeAngle =
      std::asin(std::min(1.0, std::fabs(Dot(fixedPole, stationDirection_)) / Length(fixedPole)));
  return s;
}

bool PassScan::Failed(double t, ModelError error) {
  if (result_.end != PassSearchEnd::ModelFailed) {
    result_.end = PassSearchEnd::ModelFailed;
    result_.error = error;
    result_.errorUnixSeconds = t;
  }
  return false;
}

void PassScan::LocateFailure(double good, double bad) {
  while (bad - good > 1.0) {
    const double middle = 0.5 * (good + bad);
    const Propagation p = propagator_.At((middle - epoch_) / 60.0);
    if (p.error == ModelError::None) {
      good = middle;
    } else {
      bad = middle;
      result_.error = p.error;
    }
  }
  result_.errorUnixSeconds = bad;
}

template <typename Rule>
std::optional<Sample> PassScan::Bisect(Sample a, Sample b, Rule rule, double tolerance) {
  const bool atA = rule(a);
  while (b.t - a.t > tolerance) {
    const auto middle = At(0.5 * (a.t + b.t));
    if (!middle) return std::nullopt;
    (rule(*middle) == atA ? a : b) = *middle;
  }
  return b;
}

std::optional<Sample> PassScan::Extremum(Sample a, Sample b) {
  const auto rising = [](const Sample& s) { return s.look.elevationRate > 0.0; };
  // The rate is close to linear over one stretch: a second either side of where a line
  // through its two values is zero makes a narrow first bracket, once the signs confirm it.
  const double ra = a.look.elevationRate;
  const double rb = b.look.elevationRate;
  const double guess = a.t + ra * (b.t - a.t) / (ra - rb);
  if (guess - 1.0 > a.t && guess + 1.0 < b.t) {
    const auto low = At(guess - 1.0);
    const auto high = At(guess + 1.0);
    if (!low || !high) return std::nullopt;
    if (rising(*low) != rising(a)) {
      b = *low;
    } else if (rising(*high) == rising(a)) {
      a = *high;
    } else {
      a = *low;
      b = *high;
    }
  }
  return Bisect(a, b, rising, kCulminationTolerance);
}

std::optional<Sample> PassScan::Crossing(Sample a, Sample b) {
  const double level = request_.minElevationDeg;
  double fa = a.look.elevationDeg - level;
  double fb = b.look.elevationDeg - level;
  int keptSide = 0;
  double previous = a.t;
  for (int iteration = 0; iteration < 60; ++iteration) {
    const double t =
        std::clamp(fb != fa ? b.t - fb * (b.t - a.t) / (fb - fa) : 0.5 * (a.t + b.t), a.t, b.t);
    const auto s = At(t);
    if (!s) return std::nullopt;
    // Two estimates this close: the crossing is known to the tolerance.
    if (std::fabs(t - previous) < 0.5 * kTimeTolerance) return s;
    previous = t;
    const double fs = s->look.elevationDeg - level;
    if ((fs >= 0.0) == (fb >= 0.0)) {
      b = *s;
      fb = fs;
      if (keptSide == -1) fa *= 0.5;
      keptSide = -1;
    } else {
      a = *s;
      fa = fs;
      if (keptSide == 1) fb *= 0.5;
      keptSide = 1;
    }
    if (b.t - a.t <= kTimeTolerance || std::fabs(fs) < 1.0e-7) break;
  }
  // Whichever end lies nearer the lowest elevation.
  return std::fabs(a.look.elevationDeg - level) < std::fabs(b.look.elevationDeg - level) ? a : b;
}

PassSearch PassScan::Run() {
  if (NeverRises()) {
    result_.end = PassSearchEnd::NeverRises;
    return result_;
  }
  const double until = request_.untilUnixSeconds;
  auto first = At(request_.fromUnixSeconds);
  if (!first) return result_;
  if (Above(*first)) {
    open_ = PredictedPass{Point(*first), Point(*first), Point(*first), true, false};
  }
  const auto rising = [](const Sample& s) { return s.look.elevationRate > 0.0; };
  const auto keepHighest = [this](const Sample& s) {
    if (open_ && s.look.elevationDeg > open_->highest.elevationDeg) open_->highest = Point(s);
  };
  const auto close = [this](const Sample& s) {
    open_->set = Point(s);
    result_.passes.push_back(*open_);
    open_.reset();
  };
  // One stretch [a, b] with at most one extremum inside: its crossings and culmination.
  const auto monotonic = [&](const Sample& a, const Sample& b) -> bool {
    if (Above(a) == Above(b)) return true;
    const auto crossing = Crossing(a, b);
    if (!crossing) return false;
    if (Above(b)) {
      open_ = PredictedPass{Point(*crossing), Point(*crossing), Point(*crossing), false, false};
    } else if (open_) {
      close(*crossing);
    }
    return true;
  };

  Sample a = *first;
  while (a.t < until && static_cast<int>(result_.passes.size()) < request_.maxPasses) {
    // Outside the cone the satellite is below the horizon for at least as long as its
    // direction takes to reach the cone's edge, and as long as the station, carried by the
    // Earth, takes to come within the cone's angle of the orbit's plane.
    const double step = StepFrom(a);
    double stride = step;
    if (!open_) {
      stride = std::max({step, (a.centralAngle - coneHalfAngle_) / angularRateBound_,
                         (a.planeAngle - coneHalfAngle_) / kPlaneRateBound});
    }
    const double next = std::min(a.t + stride, until);
    auto b = At(next);
    if (!b) {
      LocateFailure(a.t, next);
      return result_;
    }
    if (stride > step) {
      a = *b;
      continue;
    }
    if (rising(a) && !rising(*b)) {
      const auto top = Extremum(a, *b);
      if (!top) return result_;
      if (!monotonic(a, *top)) return result_;
      keepHighest(*top);
      if (!monotonic(*top, *b)) return result_;
    } else if (!rising(a) && rising(*b) && (Above(a) || Above(*b))) {
      const auto bottom = Extremum(a, *b);
      if (!bottom) return result_;
      if (!monotonic(a, *bottom) || !monotonic(*bottom, *b)) return result_;
    } else if (!monotonic(a, *b)) {
      return result_;
    }
    a = *b;
  }
  if (open_ && static_cast<int>(result_.passes.size()) < request_.maxPasses) {
    open_->upAtEnd = true;
    keepHighest(a);
    const bool wholeSpan = open_->upAtStart;
    close(a);
    if (wholeSpan) result_.end = PassSearchEnd::NeverSets;
  }
  return result_;
}

}  // namespace

PassSearch PredictPasses(Sgp4Propagator& propagator, double epochUnixSeconds,
                         const GroundStation& station, const PassSearchRequest& request) {
  PassScan scan(propagator, epochUnixSeconds, station, request);
  return scan.Run();
}

}  // namespace quorvane::orbit
