// Times a range read from an archive inside one process, without the program's start: the
// archived frames of [FROM, TO] loaded through the capture intake and written as CSV rows,
// as `quorvane-decode --archive DB --from FROM --to TO --csv FILE` does.
// Usage: quorvane_archive_range_time DB "FROM" "TO" [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_opening.h"
#include "archive/archive_range_load.h"
#include "capture/frame_line.h"
#include "formats/csv_table.h"

int main(int argc, char** argv) {
  using namespace quorvane;
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DB FROM TO [RUNS]\n", argv[0]);
    return 2;
  }
  const auto from = ParseReceptionTime(argv[2]);
  const auto to = ParseReceptionTime(argv[3]);
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 20;
  if (!from || !to) return 2;
  OpenedArchive opened = OpenFrameArchive(argv[1], ArchiveUse::Read);
  if (!opened.archive) {
    std::fprintf(stderr, "%s\n", opened.failure.c_str());
    return 1;
  }
  std::vector<double> times;
  long long frames = 0;
  std::size_t csvBytes = 0;
  for (int run = 0; run < runs; ++run) {
    SharedState state(0);
    StartBatch(state);
    std::string csv = CsvHeaderLine();
    LoaderHooks hooks;
    hooks.onRecord = [&](FrameKind kind, int, const TelemetryRecord& record) {
      if (kind == FrameKind::Long) AppendCsvRecordLine(csv, record.RxTime, record.Values, '.');
    };
    const auto start = std::chrono::steady_clock::now();
    const LoadOutcome outcome =
        LoadArchiveRange(state, *opened.archive, {from, to}, argv[1], hooks);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    if (!outcome.ok()) return 1;
    frames = outcome.counters.framesDumped;
    csvBytes = csv.size();
  }
  std::sort(times.begin(), times.end());
  std::printf("range read of %lld frames into %zu CSV bytes: best %.2f ms, median %.2f ms\n",
              frames, csvBytes, times.front(), times[times.size() / 2]);
  return 0;
}
