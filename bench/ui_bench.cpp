// Timings of the window with both record tables full (1000 short and 1000 long records, a
// time tag before every frame): loading and showing a batch, selecting a channel with its
// chart, and one step of the record selector. Runs offscreen unless a display is asked for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "support/frame_builder.h"
#include "ui/capture_file_dialog.h"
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
    window = std::make_unique<quorvane::ui::MainWindow>(quorvane::ui::WindowSeams{
        directory.path(), [](QWidget*, const quorvane::ui::MessageBoxRequest&) {},
        std::make_shared<NoDialog>()});
    window->show();
    QApplication::processEvents();
  }
};

void BM_LoadAndShowFullBatch(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    BenchWindow bench;
    state.ResumeTiming();
    bench.window->OpenCaptureFiles({bench.capturePath});
    QApplication::processEvents();
    state.PauseTiming();
    if (RecordCount(bench.window->state(), quorvane::FrameKind::Long) != 1000) {
      state.SkipWithError("the batch did not fill both tables");
    }
    bench.window.reset();
    state.ResumeTiming();
  }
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

}  // namespace
