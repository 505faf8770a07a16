/*
 * Groups the archive's oldest-first overview into passes, closing one whenever the gap between
 * frames exceeds kPassGap, and formats a pass as one line of text.
 */
#include "archive/pass_list.h"

#include <optional>

#include "capture/reception_time.h"

namespace quorvane {

ArchiveResult ListPasses(FrameArchive& archive,
                         const std::function<void(const PassSummary&)>& pass) {
  std::optional<PassSummary> current;
  const ArchiveResult result = archive.ReadOverview([&](const FrameOverview& frame) {
    // A frame more than 600 s after the previous one ends the pass: frames at 06:00:00 and
    // 06:10:01 fall into two passes.
    if (current && frame.rxTime - current->end > kPassGap) {
      pass(*current);
      current.reset();
    }
    if (!current) {
      current.emplace();
      current->start = frame.rxTime;
    }
    current->end = frame.rxTime;
    ++current->frames;
    if (frame.kind == ArchivedFrameKind::Short) ++current->shortRecords;
    if (frame.kind == ArchivedFrameKind::Long) ++current->longRecords;
    std::string_view stations = frame.stations;
    // Each station name ends with a newline; the set drops names already heard in this pass.
    while (!stations.empty()) {
      const std::size_t end = stations.find('\n');
      current->stations.emplace(stations.substr(0, end));
      if (end == std::string_view::npos) break;
      stations.remove_prefix(end + 1);
    }
  });
  // The last pass has no later gap to close it, so it is handed on here, but not after a failed
  // read.
  if (result.ok && current) pass(*current);
  return result;
}

std::string FormatPassLine(const PassSummary& pass) {
  std::string line = FormatReceptionTime(pass.start) + " -> " + FormatReceptionTime(pass.end) +
                     ", " + std::to_string(pass.frames) +
                     (pass.frames == 1 ? " frame" : " frames") + ", " +
                     std::to_string(pass.shortRecords) + " short and " +
                     std::to_string(pass.longRecords) + " long records, stations: ";
  bool first = true;
  for (const std::string& station : pass.stations) {
    if (!first) line += ", ";
    line += station;
    first = false;
  }
  return line;
}

}  // namespace quorvane
