// The window benchmarks need one application object for the whole run; without a display they
// draw offscreen. Memory is set up as the window program sets it up.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/freed_memory_reuse.h"

int main(int argc, char** argv) {
  quorvane::ui::KeepFreedMemoryForReuse();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
