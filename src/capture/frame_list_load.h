#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "capture/chunk_sink.h"
#include "capture/frame_hash_set.h"
#include "capture/frame_intake.h"
#include "capture/frame_line.h"
#include "capture/offset_line_reader.h"

namespace quorvane {

// A text file of frames (a SatNOGS export or a hex list) turned into the chunks a capture with
// text time tags would give: per frame a time tag with its reception time (SatNOGS lines only)
// and the chunk 00 followed by the frame's bytes.
//
// The file's bytes pass through Feed once, in order. Hex lists go to the sink as they are read.
// SatNOGS exports list the newest frame first, so their lines are loaded oldest first: the first
// pass keeps only the time and offset of each frame line, and after the sort (stable: frames of
// the same second keep their order in the file) LoadSortedSlice reads the lines again by offset.
// A frame whose bytes equal one already loaded from the file (received by several stations) is
// loaded once. The check keeps a 64-bit hash per frame, not the frame: two different frames
// with the same hash would drop the later as a duplicate, which among a million frames happens
// with a chance of about 3 in 100 million, a fair price for
// 16 to 32 bytes per frame.
class FrameListLoad {
 public:
  FrameListLoad(FrameListForm form, ChunkSink& sink);

  void Feed(std::span<const std::uint8_t> bytes);
  // After the last byte: the last line may lack its line end.
  void EndOfFile();

  // Frame lines left to load again from `file` by offset (SatNOGS exports only).
  bool HasSortedLines() const { return nextSorted_ < sorted_.size(); }
  // Loads the next slice of them; false with `failure` set when a line no longer reads as it
  // did in the first pass (the file changed) or the file cannot be read.
  bool LoadSortedSlice(std::FILE* file, std::string& failure);
  // Share of the sorted lines already loaded, 0..1.
  double SortedShareDone() const;

  // Adds the duplicate and unreadable-line counts.
  void AddCounts(LoadCounters& counters) const;

 private:
  struct SortKey {
    std::chrono::sys_seconds rxTime;
    std::uint64_t offset;
  };

  void EndLine();
  void ApplyLine(std::string_view line);
  void CountUnreadable();
  void LoadFrame(const FrameLine& parsed);

  FrameListForm form_;
  ChunkSink& sink_;
  FrameLine parsed_;
  std::string pendingLine_;
  bool lineTooLong_ = false;
  std::uint64_t offset_ = 0;
  std::uint64_t lineStart_ = 0;
  long long lineNumber_ = 0;
  bool frameOrHeaderSeen_ = false;
  std::vector<std::uint8_t> chunk_;
  std::vector<SortKey> sorted_;
  OffsetLineReader lines_;
  std::size_t nextSorted_ = 0;
  FrameHashSet seenFrames_;
  long long duplicateFrames_ = 0;
  long long unreadableLines_ = 0;
  long long firstUnreadableLine_ = 0;
};

}  // namespace quorvane
