#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture/frame_run_cursor.h"
#include "capture/run_table.h"
#include "capture/scratch_file.h"

namespace quorvane {

// The frames of a SatNOGS export's runs, oldest first: a merge of the runs with one cursor
// each, ties going to the run earlier in the file, so frames of the same second keep their
// file order. Memory is one cursor's window per run merged at once, whatever the export holds:
// an export of more runs than are merged at once is merged in passes, each writing runs of
// kMergeWidth runs' frames to a scratch file, until kMergeWidth runs or fewer are left.
class SortedExportMerge {
 public:
  static constexpr std::size_t kMergeWidth = 32;

  // `exportFile` holds the export whose runs `runs` lists; both outlive the merge.
  SortedExportMerge(std::FILE* exportFile, RunTable& runs);
  ~SortedExportMerge();

  enum class Step {
    // The next frame, valid until the next call.
    Frame,
    // A stretch of an earlier pass was done; nothing to hand out yet.
    Working,
    End,
    Failed,
  };
  Step Next(TimedFrame& frame, std::string& failure);
  // Share of the work done, 0..1.
  double ShareDone() const;

 private:
  struct Head {
    TimedFrame frame;
    std::size_t cursor;
  };

  static bool HeadIsLater(const Head& a, const Head& b);
  bool OpenCursors(std::size_t count, std::string& failure);
  bool Advance(std::size_t cursor, std::string& failure);
  bool StartPass(std::string& failure);
  Step WriteSome(std::string& failure);
  bool EndPassGroup(std::string& failure);

  std::FILE* source_;
  RunTable* runs_;
  bool sourceIsExport_ = true;
  bool finalPass_ = false;
  bool passStarted_ = false;
  std::vector<std::unique_ptr<FrameRunCursor>> cursors_;
  std::vector<Head> heap_;
  // The cursor whose frame was handed out last, moved on at the next call.
  std::size_t pendingAdvance_ = 0;
  bool hasPendingAdvance_ = false;
  // Passes before the last write to scratch_[0] and scratch_[1] by turns, with their runs in
  // tables_.
  ScratchFile scratch_[2];
  RunTable tables_[2];
  int passIndex_ = 0;
  TimeRun writing_;
  std::uint64_t work_ = 0;
  std::uint64_t totalWork_ = 0;
};

}  // namespace quorvane
