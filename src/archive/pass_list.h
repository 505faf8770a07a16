#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "archive/frame_archive.h"

namespace quorvane {

// Frames further apart than this belong to different passes.
inline constexpr std::chrono::seconds kPassGap{600};

struct PassSummary {
  std::chrono::sys_seconds start;
  std::chrono::sys_seconds end;
  long long frames = 0;
  long long shortRecords = 0;
  long long longRecords = 0;
  std::set<std::string> stations;
};

// Splits the archive's frames into passes, oldest first, handing each to `pass` once it ends.
// Memory holds one pass's station names, whatever the archive holds.
ArchiveResult ListPasses(FrameArchive& archive,
                         const std::function<void(const PassSummary&)>& pass);

// "2026-11-02 06:14:09 -> 2026-11-02 06:24:31, 600 frames, 0 short and 600 long records,
// stations: JO62, Station_7"
std::string FormatPassLine(const PassSummary& pass);

}  // namespace quorvane
