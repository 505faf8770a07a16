/*
 * Hands out an export's frames oldest first by merging its runs through a heap of cursor heads,
 * one head per open cursor. When the run table lists kMergeWidth runs or fewer, Next merges them
 * directly and returns one frame per call. Otherwise each call in an earlier pass writes a bounded
 * stretch of merged frames to one of two scratch files, used in turns, and returns Working.
 * EndPassGroup closes each group as one ascending run in that file's table; once the table's runs
 * are all read, that file and table become the source of the next pass.
 */
#include "capture/sorted_export_merge.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "capture/export_run_cursor.h"
#include "capture/frame_record_file.h"

namespace quorvane {
namespace {

// Frames WriteSome moves per call before returning Working, which bounds the time between progress
// updates during a pass.
constexpr std::size_t kFramesPerWorkStep = 4096;

std::string ScratchWriteFailure() {
  // An errno of 0 is reported as EIO so the message always names a cause; callers clear errno
  // before the call they check.
  return std::string("the loader's scratch file could not be written: ") +
         std::strerror(errno ? errno : EIO);
}

}  // namespace

// The heap keeps its oldest frame on top; of one second, the earlier run's.
bool SortedExportMerge::HeadIsLater(const Head& a, const Head& b) {
  // With this as the heap's ordering, the top is the head no other is later than. Equal times fall
  // to the cursor index, which follows table order because OpenCursors opens cursors as it reads
  // runs: heads of one second from cursors 0 and 3 give cursor 0's frame first.
  if (a.frame.rxTime != b.frame.rxTime) return a.frame.rxTime > b.frame.rxTime;
  return a.cursor > b.cursor;
}

SortedExportMerge::SortedExportMerge(std::FILE* exportFile, RunTable& runs)
    : source_(exportFile), runs_(&runs) {
  // Each loop turn is one earlier pass, which cuts the run count to its ceiling over kMergeWidth:
  // 1500 runs give 47, then 2, so passes is 3, counting the final merge.
  std::uint64_t passes = 1;
  for (std::uint64_t left = runs.size(); left > kMergeWidth;
       left = (left + kMergeWidth - 1) / kMergeWidth) {
    ++passes;
  }
  // Every pass moves each frame once, so the whole job is passes times frames.
  totalWork_ = passes * runs.frames();
  runs_->Rewind();
}

SortedExportMerge::~SortedExportMerge() = default;

double SortedExportMerge::ShareDone() const {
  if (totalWork_ == 0) return 1.0;
  return std::min(1.0, static_cast<double>(work_) / static_cast<double>(totalWork_));
}

// Opens up to `count` cursors on the next runs of runs_, each primed with its first frame. The
// pending advance is dropped because its index named a cursor of the old set. True with no cursors
// means the table had no runs left; false means Read or a cursor set `failure`.
bool SortedExportMerge::OpenCursors(std::size_t count, std::string& failure) {
  cursors_.clear();
  heap_.clear();
  hasPendingAdvance_ = false;
  TimeRun run;
  while (cursors_.size() < count && runs_->Read(run, failure)) {
    if (sourceIsExport_) {
      cursors_.push_back(std::make_unique<ExportRunCursor>(source_, run));
    } else {
      cursors_.push_back(std::make_unique<FrameRecordCursor>(source_, run));
    }
    if (!Advance(cursors_.size() - 1, failure)) return false;
  }
  return failure.empty();
}

bool SortedExportMerge::Advance(std::size_t cursor, std::string& failure) {
  TimedFrame frame;
  // A cursor that has no frame left adds no head, so the heap shrinks as runs run out; that is not
  // a failure unless `failure` was set.
  if (!cursors_[cursor]->Next(frame, failure)) return failure.empty();
  heap_.push_back({frame, cursor});
  std::push_heap(heap_.begin(), heap_.end(), HeadIsLater);
  return true;
}

SortedExportMerge::Step SortedExportMerge::Next(TimedFrame& frame, std::string& failure) {
  if (!finalPass_ && !passStarted_) {
    if (runs_->size() <= kMergeWidth) {
      finalPass_ = true;
      if (!OpenCursors(kMergeWidth, failure)) return Step::Failed;
    } else if (!StartPass(failure)) {
      return Step::Failed;
    }
  }
  if (!finalPass_) return WriteSome(failure);
  // The cursor of the frame handed out last time moves only now, so it stays put while the caller
  // still holds that frame.
  if (hasPendingAdvance_) {
    hasPendingAdvance_ = false;
    if (!Advance(pendingAdvance_, failure)) return Step::Failed;
  }
  if (heap_.empty()) return Step::End;
  std::pop_heap(heap_.begin(), heap_.end(), HeadIsLater);
  frame = heap_.back().frame;
  pendingAdvance_ = heap_.back().cursor;
  hasPendingAdvance_ = true;
  heap_.pop_back();
  ++work_;
  return Step::Frame;
}

// A pass reads the runs of the current table kMergeWidth at a time and writes each group's
// frames, merged, as one run to a scratch file.
bool SortedExportMerge::StartPass(std::string& failure) {
  // Pass 0 writes scratch_[0], pass 1 scratch_[1], pass 2 scratch_[0] again: the file written is
  // never the one being read, which is the one the previous pass wrote.
  const int into = passIndex_ % 2;
  if (!scratch_[into]) {
    scratch_[into] = OpenScratchFile(failure);
    if (!scratch_[into]) {
      failure = "the loader's scratch file could not be made: " + failure;
      return false;
    }
  } else if (::ftruncate(fileno(scratch_[into].get()), 0) != 0) {
    failure = ScratchWriteFailure();
    return false;
  }
  std::rewind(scratch_[into].get());
  tables_[into].Clear();
  passStarted_ = true;
  writing_ = {};
  return OpenCursors(kMergeWidth, failure);
}

SortedExportMerge::Step SortedExportMerge::WriteSome(std::string& failure) {
  std::FILE* out = scratch_[passIndex_ % 2].get();
  for (std::size_t moved = 0; moved < kFramesPerWorkStep && !heap_.empty(); ++moved) {
    std::pop_heap(heap_.begin(), heap_.end(), HeadIsLater);
    const Head head = heap_.back();
    heap_.pop_back();
    // Cleared so a failed write reports its own errno rather than an older one.
    errno = 0;
    if (!AppendFrameRecord(out, head.frame)) {
      failure = ScratchWriteFailure();
      return Step::Failed;
    }
    ++writing_.frames;
    ++work_;
    if (!Advance(head.cursor, failure)) return Step::Failed;
  }
  if (heap_.empty() && !EndPassGroup(failure)) return Step::Failed;
  return Step::Working;
}

// The group's frames make one run; the next group starts after it, or, with the runs of the
// table all read, the next pass reads the runs just written.
bool SortedExportMerge::EndPassGroup(std::string& failure) {
  const int into = passIndex_ % 2;
  std::FILE* out = scratch_[into].get();
  errno = 0;
  const off_t end = ftello(out);
  if (end < 0) {
    failure = ScratchWriteFailure();
    return false;
  }
  writing_.end = static_cast<std::uint64_t>(end);
  writing_.order = RunOrder::Ascending;
  // A group whose runs held no frames adds no run to the table.
  if (writing_.frames > 0 && !tables_[into].Append(writing_, failure)) return false;
  writing_ = TimeRun{writing_.end, writing_.end, 0, RunOrder::Ascending};
  // More runs in the table start the next group of this pass. Otherwise, unless the open failed,
  // this pass is over.
  if (OpenCursors(kMergeWidth, failure) && !cursors_.empty()) return true;
  if (!failure.empty()) return false;
  // The C library needs a flush between writing a stream and reading it, and the next pass reads
  // this same stream through source_.
  if (std::fflush(out) != 0) {
    failure = ScratchWriteFailure();
    return false;
  }
  source_ = out;
  sourceIsExport_ = false;
  runs_ = &tables_[into];
  runs_->Rewind();
  ++passIndex_;
  passStarted_ = false;
  return true;
}

}  // namespace quorvane
