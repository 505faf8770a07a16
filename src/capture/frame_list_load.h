#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/chunk_sink.h"
#include "capture/frame_intake.h"
#include "capture/frame_line.h"
#include "capture/recent_frame_set.h"
#include "capture/run_table.h"
#include "capture/sorted_export_merge.h"
#include "capture/time_run_builder.h"

namespace quorvane {

// A text file of frames (a SatNOGS export or a hex list) turned into the chunks a capture with
// text time tags would give: per frame a time tag with its reception time (SatNOGS lines only)
// and the chunk 00 followed by the frame's bytes.
//
// The file's bytes pass through Feed once, in order. Hex lists go to the sink as they are read.
// SatNOGS exports list the newest frame first, so their frames are loaded oldest first: the
// first pass notes only where the file's runs of frames in time order begin and end (one for
// an export, one per export for several joined), and LoadSortedSlice then reads the runs again
// from the file and merges them (stable: frames of the same second keep their file order).
// A frame whose bytes equal one loaded within the minute before (received by several stations)
// is loaded once.
class FrameListLoad {
 public:
  FrameListLoad(FrameListForm form, ChunkSink& sink);
  ~FrameListLoad();

  void Feed(std::span<const std::uint8_t> bytes);
  // After the last byte: the last line may lack its line end.
  void EndOfFile();

  // Frames left to load again from `file` (SatNOGS exports only).
  bool HasSortedLines() const;
  // Loads the next slice of them from `file`, the file that was fed; false with `failure` set
  // when the file no longer holds what the first pass read (it changed), cannot be read, or a
  // scratch file of the loader cannot be written.
  bool LoadSortedSlice(std::FILE* file, std::string& failure);
  // Share of the second pass done, 0..1.
  double SortedShareDone() const;

  // Adds the duplicate and unreadable-line counts.
  void AddCounts(LoadCounters& counters) const;

 private:
  void EndLine();
  void ApplyLine(std::string_view line);
  void CountUnreadable();
  void LoadFrame(std::optional<std::chrono::sys_seconds> rxTime,
                 std::span<const std::uint8_t> frame);

  FrameListForm form_;
  ChunkSink& sink_;
  FrameLine parsed_;
  std::string pendingLine_;
  bool lineTooLong_ = false;
  // The last line ended with a CR: an LF right after it belongs to the same line end.
  bool afterCr_ = false;
  std::uint64_t offset_ = 0;
  std::uint64_t lineStart_ = 0;
  std::uint64_t lineEnd_ = 0;
  long long lineNumber_ = 0;
  bool frameOrUnreadableSeen_ = false;
  int headerLines_ = 0;
  std::vector<std::uint8_t> chunk_;
  RunTable runs_;
  TimeRunBuilder runBuilder_{runs_};
  // A run that could not be noted ends the load when the second pass starts.
  std::string firstPassFailure_;
  std::unique_ptr<SortedExportMerge> merge_;
  std::uint64_t sortedTaken_ = 0;
  RecentFrameSet recentFrames_;
  long long duplicateFrames_ = 0;
  long long unreadableLines_ = 0;
  long long firstUnreadableLine_ = 0;
};

}  // namespace quorvane
