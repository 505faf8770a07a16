/*
 * Counts archived frames and their stations per predicted pass in one sweep, moving a pass index
 * forward as frame times go beyond each set.
 */
#include "archive/pass_reception.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

ArchiveResult ReadPassFrames(FrameArchive& archive, std::span<const orbit::PredictedPass> passes,
                             std::vector<PassFrames>& frames) {
  frames.assign(passes.size(), {});
  std::size_t next = 0;
  return archive.ReadOverview([&](const FrameOverview& frame) {
    const double time = static_cast<double>(frame.rxTime.time_since_epoch().count());
    // Reception times are whole seconds: a pass covers the seconds it touches.
    while (next < passes.size() && time > std::ceil(passes[next].set.unixSeconds)) ++next;
    // A frame before the current pass's rise, or after the last set, belongs to no pass: with rise
    // 100.4, a frame at 100 counts and one at 99 does not.
    if (next == passes.size() || time < std::floor(passes[next].rise.unixSeconds)) return;
    PassFrames& pass = frames[next];
    ++pass.frames;
    std::string_view stations = frame.stations;
    while (!stations.empty()) {
      const std::size_t end = stations.find('\n');
      const std::string_view station = stations.substr(0, end);
      // Empty names and stations already listed for this pass are skipped, keeping the order they
      // were first heard in.
      if (!station.empty() && std::ranges::find(pass.stations, station) == pass.stations.end()) {
        pass.stations.emplace_back(station);
      }
      if (end == std::string_view::npos) break;
      stations.remove_prefix(end + 1);
    }
  });
}

}  // namespace quorvane
