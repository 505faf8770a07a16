// Times the chart queries on a mission archive inside one process: the whole mission of one
// channel and of three in 1,000 buckets, then zoom steps of four times down to one pass, each
// step centred on where the first channel peaks. Prints best and median of RUNS runs per query.
// Usage: quorvane_archive_series_time DB [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_opening.h"
#include "archive/series_query.h"
#include "capture/reception_time.h"
#include "telemetry/channel_names.h"

namespace {

using namespace quorvane;

struct Timed {
  double best = 0;
  double median = 0;
  SeriesAnswer answer;
};

Timed Time(FrameArchive& archive, const SeriesRequest& request, int runs) {
  std::vector<double> times;
  Timed timed;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    timed.answer = QuerySeries(archive, request);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    if (!timed.answer.ok) {
      std::fprintf(stderr, "query failed: %s\n", timed.answer.reason.c_str());
      std::exit(1);
    }
  }
  std::sort(times.begin(), times.end());
  timed.best = times.front();
  timed.median = times[times.size() / 2];
  return timed;
}

void Report(const char* what, const Timed& timed) {
  std::printf("%-44s best %7.2f ms, median %7.2f ms: %zu rows, level %lld s, %lld frames\n", what,
              timed.best, timed.median, timed.answer.rows.size(),
              static_cast<long long>(timed.answer.summaryLevel), timed.answer.frames);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DB [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  OpenedArchive opened = OpenFrameArchive(argv[1], ArchiveUse::Read);
  if (!opened.archive) {
    std::fprintf(stderr, "%s\n", opened.failure.c_str());
    return 1;
  }
  FrameArchive& archive = *opened.archive;
  const int voltage = *FindChannelByName("long:Battery Voltage");
  SeriesRequest one;
  one.channels = {voltage};
  const Timed whole = Time(archive, one, runs);
  Report("whole mission, 1 channel, 1000 buckets", whole);
  SeriesRequest three = one;
  three.channels = {voltage, *FindChannelByName("long:Battery Curr"),
                    *FindChannelByName("short:Battery Voltage")};
  Report("whole mission, 3 channels, 1000 buckets", Time(archive, three, runs));

  // Where the band reaches highest (a spike of a single frame shows there): each zoom step of
  // four times is centred on the previous step's highest bucket, down to the single frames.
  const auto highest = [](const SeriesAnswer& answer) {
    return std::max_element(answer.rows.begin(), answer.rows.end(),
                            [](const SeriesRow& a, const SeriesRow& b) {
                              return a.channels[0].max < b.channels[0].max;
                            });
  };
  auto peak = highest(whole.answer);
  if (peak == whole.answer.rows.end()) return 0;
  std::printf("highest bucket: %s .. %s, max %.2f (mean %.2f)\n",
              FormatReceptionTime(peak->start).c_str(), FormatReceptionTime(peak->end).c_str(),
              peak->channels[0].max, peak->channels[0].mean);
  std::chrono::sys_seconds from = whole.answer.span->first;
  std::chrono::sys_seconds to = whole.answer.span->last;
  std::chrono::sys_seconds centre = peak->start + (peak->end - peak->start) / 2;
  double slowest = 0;
  SeriesAnswer last;
  for (int step = 1; to - from > std::chrono::minutes(10); ++step) {
    const auto half = (to - from) / 8;
    from = centre - half;
    to = centre + half;
    SeriesRequest zoomed = one;
    zoomed.range = {from, to};
    Timed timed = Time(archive, zoomed, runs);
    const std::string what =
        "zoom step " + std::to_string(step) + " (" + std::to_string((to - from).count()) + " s)";
    Report(what.c_str(), timed);
    slowest = std::max(slowest, timed.best);
    last = std::move(timed.answer);
    if (const auto next = highest(last); next != last.rows.end()) {
      centre = next->start + (next->end - next->start) / 2;
    }
  }
  if (const auto found = highest(last); found != last.rows.end()) {
    std::printf("highest at the last step: %s, max %.2f (%s)\n",
                FormatReceptionTime(found->start).c_str(), found->channels[0].max,
                last.perFrame ? "single frames" : "buckets");
  }
  std::printf("slowest zoom step: best %.2f ms\n", slowest);
  return 0;
}
