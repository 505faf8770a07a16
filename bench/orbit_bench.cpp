// The orbit core's goals: a single position (SGP4 and the look angles from a station) under
// 2 µs, and a year of passes over one station under 200 ms.
#include <benchmark/benchmark.h>

#include "orbit/look_angles.h"
#include "orbit/pass_predictor.h"
#include "orbit/two_line_elements.h"

namespace {

using namespace quorvane::orbit;

ElementSet SetOf(const char* line1, const char* line2) {
  return std::get<ElementSet>(ParseElementLines(line1, line2, ChecksumRule::Checked));
}

// A low orbit of 51.6 degrees, as the space station's, and a sun-synchronous one.
const ElementSet& LowInclined() {
  static const ElementSet set =
      SetOf("1 25544U 98067A   06177.50000000  .00010000  00000-0  18000-3 0  9999",
            "2 25544  51.6400 100.0000 0005000  90.0000 270.0000 15.50000000 12343");
  return set;
}

const ElementSet& SunSynchronous() {
  static const ElementSet set =
      SetOf("1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
            "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550");
  return set;
}

const ElementSet& Molniya() {
  static const ElementSet set =
      SetOf("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
            "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656");
  return set;
}

void PositionAndLookAngles(benchmark::State& state, const ElementSet& set) {
  Sgp4Propagator propagator(set.elements);
  const StationFrame station = MakeStationFrame({48.15, 11.57, 520.0});
  double seconds = 0;
  for (auto _ : state) {
    const Propagation p = propagator.At(seconds / 60.0);
    const LookAngles look =
        LookFrom(station, TemeToEarthFixed(p.state, set.epochUnixSeconds + seconds));
    benchmark::DoNotOptimize(look);
    seconds += 7.0;
  }
}
BENCHMARK_CAPTURE(PositionAndLookAngles, LowInclined, LowInclined());
BENCHMARK_CAPTURE(PositionAndLookAngles, MolniyaDeepSpace, Molniya());

void YearOfPasses(benchmark::State& state, const ElementSet& set, GroundStation station) {
  std::size_t passes = 0;
  for (auto _ : state) {
    Sgp4Propagator propagator(set.elements);
    PassSearchRequest request;
    request.fromUnixSeconds = set.epochUnixSeconds;
    request.untilUnixSeconds = set.epochUnixSeconds + 365.0 * 86400.0;
    request.maxPasses = 1'000'000;
    const PassSearch search = PredictPasses(propagator, set.epochUnixSeconds, station, request);
    passes = search.passes.size();
    benchmark::DoNotOptimize(passes);
  }
  state.counters["passes"] = static_cast<double>(passes);
}
BENCHMARK_CAPTURE(YearOfPasses, LowInclinedAt48N, LowInclined(), GroundStation{48.15, 11.57, 520.0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(YearOfPasses, SunSynchronousAt48N, SunSynchronous(),
                  GroundStation{48.15, 11.57, 520.0})
    ->Unit(benchmark::kMillisecond);
// The hardest case for the search: a polar orbit over a polar station, a pass nearly every orbit.
BENCHMARK_CAPTURE(YearOfPasses, SunSynchronousAtSvalbard, SunSynchronous(),
                  GroundStation{78.23, 15.41, 450.0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(YearOfPasses, MolniyaAt56N, Molniya(), GroundStation{55.75, 37.62, 150.0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
