// Times the mission chart inside one process, query and draw as the window does them: the
// whole mission of one channel in a chart whose plot is 1,000 pixels wide, zoom steps of four
// times down to one pass, and three channels; then the peak memory of the process with the
// archive open and the chart drawn. Prints best and median of RUNS runs.
// Usage: QT_QPA_PLATFORM=offscreen quorvane_mission_chart_time DB [RUNS]
#include <QApplication>
#include <QChart>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_opening.h"
#include "archive/series_query.h"
#include "capture/reception_time.h"
#include "telemetry/channel_names.h"
#include "ui/mission/mission_chart.h"
#include "ui/mission/series_band_layer.h"
#include "ui/mission/series_fetch.h"

namespace {

using namespace quorvane;

struct Timed {
  double best = 1e300;
  double median = 0;
  double bestQuery = 1e300;
  std::size_t rows = 0;
  bool perFrame = false;
};

// Queries what the chart has in view and draws it into a picture of the chart, as a repaint of
// the window would.
Timed QueryAndDraw(FrameArchive& archive, ui::MissionChart& chart, QImage& picture, int runs) {
  Timed timed;
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const SeriesAnswer answer = QuerySeries(archive, chart.VisibleRequest());
    const auto queried = std::chrono::steady_clock::now();
    if (!answer.ok) {
      std::fprintf(stderr, "query failed: %s\n", answer.reason.c_str());
      std::exit(1);
    }
    chart.ShowAnswer(answer, !chart.zoomed());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    chart.render(&painter);
    painter.end();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    timed.bestQuery = std::min(timed.bestQuery,
                               std::chrono::duration<double, std::milli>(queried - start).count());
    timed.rows = answer.rows.size();
    timed.perFrame = answer.perFrame;
  }
  std::sort(times.begin(), times.end());
  timed.best = times.front();
  timed.median = times[times.size() / 2];
  return timed;
}

void Report(const std::string& what, const Timed& timed) {
  std::printf("%-40s best %7.2f ms (query %6.2f ms), median %7.2f ms: %zu %s\n", what.c_str(),
              timed.best, timed.bestQuery, timed.median, timed.rows,
              timed.perFrame ? "frames" : "buckets");
}

long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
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

  ui::MissionChart chart;
  chart.resize(1100, 500);
  chart.show();
  QApplication::processEvents();
  // Widened until the plot itself is 1,000 pixels.
  chart.resize(chart.width() + 1000 - static_cast<int>(chart.chart()->plotArea().width()), 500);
  QApplication::processEvents();
  std::printf("plot area %.0f x %.0f px\n", chart.chart()->plotArea().width(),
              chart.chart()->plotArea().height());
  QImage picture(chart.size(), QImage::Format_ARGB32_Premultiplied);

  const int voltage = *FindChannelByName("long:Battery Voltage");
  chart.SetChannels({voltage});
  // The first answer sets the archive's span; it is not timed.
  chart.ShowAnswer(QuerySeries(archive, chart.VisibleRequest()), true);
  Report("whole mission, 1 channel", QueryAndDraw(archive, chart, picture, runs));
  // The window opens the archive for each request on its worker: that opening included.
  double bestOpened = 1e300;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const SeriesAnswer answer = ui::QueryArchiveSeries(argv[1], chart.VisibleRequest());
    bestOpened =
        std::min(bestOpened,
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    if (!answer.ok) return 1;
  }
  std::printf("whole mission, 1 channel, archive opened for it: query best %.2f ms\n", bestOpened);

  // The highest bucket drawn: a spike of a single frame shows there.
  const auto highestRow = [&chart] {
    const auto& rows = chart.bands().rows();
    return std::max_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a.channels[0].max < b.channels[0].max;
    });
  };
  {
    const auto peak = highestRow();
    if (peak != chart.bands().rows().end()) {
      std::printf("highest bucket: %s .. %s, max %.2f, mean %.2f, %lld frames\n",
                  FormatReceptionTime(peak->start).c_str(), FormatReceptionTime(peak->end).c_str(),
                  peak->channels[0].max, peak->channels[0].mean, peak->channels[0].count);
    }
  }
  // Zoom steps of four times around the highest bucket, as a user follows a spike down.
  double slowest = 0;
  for (int step = 1; step < 20; ++step) {
    const auto peak = highestRow();
    if (peak == chart.bands().rows().end() || chart.bands().perFrame()) break;
    const double centre = (static_cast<double>(peak->start.time_since_epoch().count()) +
                           static_cast<double>(peak->end.time_since_epoch().count())) /
                          2;
    chart.ZoomAround(centre, 0.25);
    const Timed timed = QueryAndDraw(archive, chart, picture, runs);
    const auto [first, last] = chart.visibleRange();
    Report("zoom step " + std::to_string(step) + " (" +
               std::to_string(static_cast<long long>(last - first)) + " s)",
           timed);
    slowest = std::max(slowest, timed.best);
  }
  std::printf("slowest zoom step: best %.2f ms\n", slowest);

  chart.ResetZoom();
  chart.SetChannels({voltage, *FindChannelByName("long:Battery Curr"),
                     *FindChannelByName("short:Battery Voltage")});
  Report("whole mission, 3 channels", QueryAndDraw(archive, chart, picture, runs));
  std::printf("peak memory: %.1f MiB\n", PeakKilobytes() / 1024.0);
  return 0;
}
