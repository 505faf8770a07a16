// Throughput of the capture path: splitting and unescaping, decoding, and whole loads of a
// generated capture made mostly of long frames.
#include <benchmark/benchmark.h>

#include <string>

#include "capture/capture_loader.h"
#include "capture/kiss_splitter.h"
#include "formats/csv_table.h"
#include "make_capture/capture_plan.h"
#include "make_capture/frame_encoder.h"
#include "make_capture/pass_model.h"
#include "make_capture/random_sample.h"
#include "telemetry/frame_decoder.h"

namespace {

using namespace quorvane;

// 16 MiB (16,777,216 bytes) of generated capture.
constexpr long long kCaptureBytes = 16LL << 20;

const std::vector<std::uint8_t>& BulkCapture() {
  // Built once, on the first call outside any timing loop, and shared by every benchmark below.
  static const std::vector<std::uint8_t> capture = [] {
    tools::KissWriter writer;
    tools::WriteBulkCapture(writer, 0, kCaptureBytes);
    return writer.Buffered();
  }();
  return capture;
}

void BM_SplitAndUnescape(benchmark::State& state) {
  const auto& capture = BulkCapture();
  std::vector<std::uint8_t> chunk;
  std::size_t chunks = 0;
  // Each piece is unescaped into the same reused buffer, so the loop measures the work itself
  // rather than allocations per chunk.
  KissSplitter splitter([&](std::span<const std::uint8_t> piece) {
    UnescapeKiss(piece, chunk);
    ++chunks;
  });
  for (auto _ : state) {
    splitter.Feed(capture);
    // Clears the splitter's state so every iteration splits the whole capture from the start.
    splitter.Reset();
    benchmark::DoNotOptimize(chunk.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(capture.size()));
  // chunks accumulates over all iterations, so dividing by the iteration count gives the chunks in
  // one capture.
  state.counters["chunks"] = static_cast<double>(chunks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SplitAndUnescape)->Unit(benchmark::kMillisecond);

void BM_DecodeFrame(benchmark::State& state) {
  // Arg 0 decodes a short frame and Arg 1 a long one.
  const FrameKind kind = state.range(0) == 0 ? FrameKind::Short : FrameKind::Long;
  tools::PassModel model;
  const auto sample = model.Step(600);
  const tools::Chunk chunk = kind == FrameKind::Short
                                 ? tools::EncodeShortFrame(sample, tools::PassStart(), 1)
                                 : tools::EncodeLongFrame(sample, tools::PassStart(), 1);
  // A streaming state overwrites one slot, so the table never fills.
  SharedState shared(0);
  StartBatch(shared);
  // Leaves out the chunk's last byte and starts at index 1, so frame byte positions are one-based
  // in FrameBytes.
  std::copy(chunk.begin(), chunk.end() - 1, shared.FrameBytes.begin() + 1);
  shared.FrameLength = chunk.size() - 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeFrame(shared, kind));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(chunk.size()));
  state.SetLabel(kind == FrameKind::Short ? "short" : "long");
}
BENCHMARK(BM_DecodeFrame)->Arg(0)->Arg(1);

// CSV rows of long records with random field values, the decoder's heaviest text: every
// field of every row goes through the two-decimal writers.
void BM_CsvRecordLines(benchmark::State& state) {
  // Arg 0 writes a decimal point and Arg 1 a decimal comma.
  const char decimalMark = state.range(0) == 0 ? '.' : ',';
  tools::RandomSampleSource samples;
  SharedState shared(0);
  StartBatch(shared);
  shared.LastRxTime = "2024-05-14 09:12:05";
  std::vector<TelemetryRecord> records;
  // All 1,000 records are decoded before timing, so the loop measures only the CSV text.
  for (int i = 0; i < 1000; ++i) {
    const tools::Chunk chunk = tools::EncodeLongFrame(samples.Next(), tools::PassStart(), 1);
    std::copy(chunk.begin(), chunk.end() - 1, shared.FrameBytes.begin() + 1);
    shared.FrameLength = chunk.size() - 1;
    DecodeFrame(shared, FrameKind::Long);
    records.push_back(LatestRecord(shared, FrameKind::Long));
  }
  std::string text;
  for (auto _ : state) {
    // Clearing keeps the string's capacity, so later iterations append without growing it.
    text.clear();
    for (const TelemetryRecord& record : records) {
      AppendCsvRecordLine(text, record.RxTime, record.Values, decimalMark);
    }
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(records.size()));
  // Uses the size of the text from the last iteration, which is the same every time.
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_CsvRecordLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg 0: records only; 1: also the dump lines; 2: dump lines and CSV rows, as the command-line
// decoder writes them when streaming.
void BM_LoadCaptureBytes(benchmark::State& state) {
  const auto& capture = BulkCapture();
  std::string sink;
  LoaderHooks hooks;
  if (state.range(0) >= 1) {
    hooks.onDumpLine = [&](std::string_view line) {
      sink.append(line);
      sink.append("\r\n");
      // Cleared past 1 MiB so memory stays bounded while every line is still appended.
      if (sink.size() > (1 << 20)) sink.clear();
    };
  }
  if (state.range(0) >= 2) {
    hooks.onRecord = [&](FrameKind kind, int, const TelemetryRecord& record) {
      if (kind == FrameKind::Long) sink += CsvRecordLine(record, '.');
    };
  }
  for (auto _ : state) {
    // A fresh state on each iteration makes every load start from the same state.
    SharedState shared(0);
    StartBatch(shared);
    const LoadOutcome outcome = LoadCaptureBytes(shared, capture, hooks);
    benchmark::DoNotOptimize(outcome.counters.longFrames);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(capture.size()));
}
BENCHMARK(BM_LoadCaptureBytes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
