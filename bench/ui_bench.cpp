// Timings of the window with both record tables full (1000 short and 1000 long records, a
// time tag before every frame): loading and showing a batch, selecting a channel with its
// chart, one step of the record selector, a record step by key, a zoom step of the chart and
// an update of its tooltip (goal for the last three: under 16 ms, one screen frame). Runs
// offscreen unless a display is asked for.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cstdio>
#include <memory>
#include <vector>

#include "support/frame_builder.h"
#include "ui/batch/batch_model.h"
#include "ui/chart/channel_chart.h"
#include "ui/commands/capture_file_dialog.h"
#include "ui/main_window.h"

namespace {

using quorvane::testing::Bytes;
using quorvane::testing::FrameChunk;

// Frames of 97 and 214 stored bytes (plus the one never stored), each after a time tag.
Bytes FullCapture() {
  Bytes capture{0xC0};
  for (int k = 0; k < 2000; ++k) {
    char time[32];
    std::snprintf(time, sizeof time, "2018-12-09 %02d:%02d:%02d", k / 3600, k / 60 % 60, k % 60);
    FrameChunk frame = k < 1000 ? FrameChunk::Short() : FrameChunk::Long();
    for (int position = 2; position <= (k < 1000 ? 97 : 214); ++position) {
      frame.Set(position, {static_cast<std::uint8_t>(k * 7 + position - 1)});
    }
    for (const Bytes& chunk : {quorvane::testing::TextTimeTag(time), frame.bytes()}) {
      const Bytes encoded = quorvane::testing::KissEncode(chunk);
      capture.insert(capture.end(), encoded.begin(), encoded.end());
    }
  }
  return capture;
}

class NoDialog : public quorvane::ui::CaptureFileDialog {
 public:
  QStringList ChooseCaptureFiles(QWidget*) override { return {}; }
};

struct BenchWindow {
  QTemporaryDir directory;
  QString capturePath;
  std::unique_ptr<quorvane::ui::MainWindow> window;

  BenchWindow() {
    capturePath = directory.filePath("full.kss");
    const Bytes bytes = FullCapture();
    QFile file(capturePath);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();
    quorvane::ui::WindowSeams seams;
    seams.programDirectory = directory.path();
    seams.showMessage = [](QWidget*, const quorvane::ui::MessageBoxRequest&) {};
    seams.fileDialog = std::make_shared<NoDialog>();
    seams.settingsFile = directory.filePath("settings.ini");
    window = std::make_unique<quorvane::ui::MainWindow>(std::move(seams));
    window->show();
    QApplication::processEvents();
  }
};

// Pages touched for the first time cost a fault each, which on a virtual machine can weigh as
// much as the work itself: the timed part's faults are reported beside the time.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_LoadAndShowFullBatch(benchmark::State& state) {
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchWindow bench;
    const long faultsBefore = MinorFaults();
    state.ResumeTiming();
    bench.window->OpenCaptureFiles({bench.capturePath});
    QApplication::processEvents();
    state.PauseTiming();
    faults += MinorFaults() - faultsBefore;
    if (RecordCount(bench.window->state(), quorvane::FrameKind::Long) != 1000) {
      state.SkipWithError("the batch did not fill both tables");
    }
    bench.window.reset();
    state.ResumeTiming();
  }
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadAndShowFullBatch)->Unit(benchmark::kMillisecond)->Iterations(10);

// Selecting long channels in turn, each charted over 1000 records, as bars or as lines.
void BM_SelectChannelWithChart(benchmark::State& state) {
  BenchWindow bench;
  bench.window->OpenCaptureFiles({bench.capturePath});
  const bool bars = state.range(0) != 0;
  if (!bars) bench.window->findChild<QAbstractButton*>("Check1")->click();
  int channel = 12;
  for (auto _ : state) {
    channel = channel == 12 ? 13 : 12;
    bench.window->channels().Option1[channel]->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SelectChannelWithChart)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same, with the window painted afterwards as the screen would show it.
void BM_SelectChannelWithChartPainted(benchmark::State& state) {
  BenchWindow bench;
  bench.window->OpenCaptureFiles({bench.capturePath});
  int channel = 12;
  for (auto _ : state) {
    channel = channel == 12 ? 13 : 12;
    bench.window->channels().Option1[channel]->click();
    benchmark::DoNotOptimize(bench.window->grab());
  }
}
BENCHMARK(BM_SelectChannelWithChartPainted)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state) {
  BenchWindow bench;
  bench.window->OpenCaptureFiles({bench.capturePath});
  auto* scroll = bench.window->findChild<QScrollBar*>("HScroll1");
  int position = 1;
  for (auto _ : state) {
    position = position % 1000 + 1;
    scroll->setValue(position);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

// The window with the batch loaded and Position Y charted over all 1000 long records.
struct ChartedBench : BenchWindow {
  quorvane::ui::ChannelChart* chart = nullptr;

  ChartedBench() {
    window->OpenCaptureFiles({capturePath});
    window->channels().Option1[13]->click();
    chart = window->findChild<quorvane::ui::ChannelChart*>("MSChart1");
    QApplication::processEvents();
  }
  // A point of the chart's viewport over a row, half way up the plot area.
  QPoint PointOfRow(int row) const {
    const QRectF plot = chart->chart()->plotArea();
    const qreal x = plot.left() + (row + 0.5) * plot.width() / chart->settings().rowCount;
    return chart->mapFromScene(chart->chart()->mapToScene(QPointF(x, plot.center().y())));
  }
};

// Right and Left in turn, pressed with a value box holding the focus.
void BM_KeyStep(benchmark::State& state) {
  ChartedBench bench;
  QWidget* box = bench.window->channels().Text1[20];
  box->setFocus();
  bool right = true;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QApplication::processEvents();
    right = !right;
  }
  if (bench.window->batch().SelectedChannel() != 13) state.SkipWithError("the selection changed");
}
BENCHMARK(BM_KeyStep)->Unit(benchmark::kMillisecond);

// One wheel notch in, then one out, around the middle row; the chart repainted after each.
void BM_ZoomStep(benchmark::State& state) {
  ChartedBench bench;
  const QPoint at = bench.PointOfRow(500);
  int notch = 120;
  for (auto _ : state) {
    QWheelEvent wheel(at, bench.chart->viewport()->mapToGlobal(at), QPoint(), QPoint(0, notch),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bench.chart->viewport(), &wheel);
    bench.chart->viewport()->repaint();
    notch = -notch;
  }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

// The tooltip asked for over rows far apart, so every request shows a new text.
void BM_HoverUpdate(benchmark::State& state) {
  ChartedBench bench;
  QWidget* viewport = bench.chart->viewport();
  int row = 0;
  for (auto _ : state) {
    row = (row + 337) % 1000;
    const QPoint at = bench.PointOfRow(row);
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_HoverUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
