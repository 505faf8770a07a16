// The window loading large captures: how soon a 1 GB capture's first batch is shown, how
// fast a capture without records streams through, and the longest time the event loop waited
// during a load (a timer asks to run every 10 ms). Runs offscreen unless a display is asked for.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "make_capture/capture_plan.h"
#include "support/frame_builder.h"
#include "ui/commands/capture_file_dialog.h"
#include "ui/main_window.h"

namespace {

using quorvane::testing::Bytes;

class NoDialog : public quorvane::ui::CaptureFileDialog {
 public:
  QStringList ChooseCaptureFiles(QWidget*) override { return {}; }
};

// The captures are written once per run: writing a gigabyte takes longer than loading it.
QTemporaryDir& CaptureFolder() {
  static QTemporaryDir folder;
  return folder;
}

QString BulkCapture(long long mebibytes) {
  const QString path = CaptureFolder().filePath(QString("bulk-%1.kss").arg(mebibytes));
  if (QFile::exists(path)) return path;
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  {
    quorvane::tools::KissWriter writer(file);
    quorvane::tools::WriteBulkCapture(writer, 0, mebibytes << 20);
    writer.Flush();
  }
  std::fclose(file);
  return path;
}

// Frames of 200 stored bytes, none of them telemetry: every one is dumped, nothing fills a
// table, so the whole file is read.
QString CaptureWithoutRecords(long long mebibytes) {
  const QString path = CaptureFolder().filePath(QString("other-%1.kss").arg(mebibytes));
  if (QFile::exists(path)) return path;
  const Bytes frame = quorvane::testing::KissEncode(Bytes(201, 0x41));
  Bytes block;
  while (block.size() < (1u << 20)) block.insert(block.end(), frame.begin(), frame.end());
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  std::fputc(0xC0, file);
  for (long long written = 0; written < (mebibytes << 20);
       written += static_cast<long long>(block.size())) {
    std::fwrite(block.data(), 1, block.size(), file);
  }
  std::fclose(file);
  return path;
}

// CPU time of this thread: on a machine shared with other work, wall-clock gaps also count the
// time the scheduler gave to others.
qint64 ThreadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Gaps {
  double wallMs = 0;
  double cpuMs = 0;
};

// Opens the capture in a fresh window; the longest wait of a 10 ms timer goes to `gaps`, in
// wall-clock time and in this thread's CPU time.
void LoadInWindow(const QString& path, Gaps& gaps) {
  quorvane::ui::WindowSeams seams;
  seams.programDirectory = CaptureFolder().path();
  seams.showMessage = [](QWidget*, const quorvane::ui::MessageBoxRequest&) {};
  seams.fileDialog = std::make_shared<NoDialog>();
  auto window = std::make_unique<quorvane::ui::MainWindow>(std::move(seams));
  window->show();
  QApplication::processEvents();

  QElapsedTimer sinceTick;
  qint64 cpuAtTick = 0;
  qint64 longest = 0;
  qint64 longestCpu = 0;
  const auto tick = [&] {
    longest = std::max(longest, sinceTick.nsecsElapsed());
    longestCpu = std::max(longestCpu, ThreadCpuNanoseconds() - cpuAtTick);
    sinceTick.restart();
    cpuAtTick = ThreadCpuNanoseconds();
  };
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, tick);
  ticker.start(10);
  sinceTick.start();
  cpuAtTick = ThreadCpuNanoseconds();
  window->OpenCaptureFiles({path});
  tick();
  gaps.wallMs = std::max(gaps.wallMs, static_cast<double>(longest) / 1e6);
  gaps.cpuMs = std::max(gaps.cpuMs, static_cast<double>(longestCpu) / 1e6);
}

void ReportGaps(benchmark::State& state, const Gaps& gaps) {
  state.counters["longest_gap_ms"] = gaps.wallMs;
  state.counters["longest_gap_cpu_ms"] = gaps.cpuMs;
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A 1 GiB capture of mostly long frames: the batch ends at the 1001st long frame.
void BM_FirstBatchOfGigabyteCapture(benchmark::State& state) {
  const QString path = BulkCapture(1024);
  Gaps gaps;
  for (auto _ : state) LoadInWindow(path, gaps);
  ReportGaps(state, gaps);
  ReportPeakMemory(state);
}
BENCHMARK(BM_FirstBatchOfGigabyteCapture)->Unit(benchmark::kMillisecond)->Iterations(5);

// A capture read to its end: every frame is dumped (up to the dump's limit), none decoded.
void BM_WholeCaptureWithoutRecords(benchmark::State& state) {
  const long long mebibytes = state.range(0);
  const QString path = CaptureWithoutRecords(mebibytes);
  Gaps gaps;
  for (auto _ : state) LoadInWindow(path, gaps);
  ReportGaps(state, gaps);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (mebibytes << 20));
  ReportPeakMemory(state);
}
BENCHMARK(BM_WholeCaptureWithoutRecords)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
