/*
 * Turns fed text into lines, keeping each line's file offsets across blocks, and handles each
 * line: blanks and early header lines are dropped, unreadable and overlong ones counted, hex
 * frames sent to the sink at once, and timed SatNOGS frames only noted by offset in runBuilder_.
 * LoadSortedSlice later merges those runs from the file and sends each frame not already recently
 * loaded.
 */
#include "capture/frame_list_load.h"

#include <algorithm>

#include "capture/input_format.h"
#include "capture/kiss_splitter.h"
#include "capture/time_tag_stamper.h"

namespace quorvane {
namespace {

constexpr std::size_t kSortedFramesPerSlice = 4096;

}  // namespace

FrameListLoad::FrameListLoad(FrameListForm form, ChunkSink& sink) : form_(form), sink_(sink) {}

FrameListLoad::~FrameListLoad() = default;

void FrameListLoad::Feed(std::span<const std::uint8_t> bytes) {
  const char* cursor = reinterpret_cast<const char*>(bytes.data());
  const char* const end = cursor + bytes.size();
  while (cursor != end && !sink_.Stopped()) {
    // A CR that ended the previous line, even in the previous block, and this LF are one line end:
    // the LF is skipped without counting a line.
    if (afterCr_) {
      afterCr_ = false;
      if (*cursor == '\n') {
        ++cursor;
        lineStart_ = ++offset_;
        continue;
      }
    }
    const char* lineEnd = FindLineEnd(cursor, end);
    const std::size_t count = static_cast<std::size_t>(lineEnd - cursor);
    // Only the line's length is kept once it is past the limit.
    if (!lineTooLong_ && pendingLine_.size() + count <= kMaxFrameLineBytes) {
      pendingLine_.append(cursor, count);
    } else {
      lineTooLong_ = true;
      pendingLine_.clear();
    }
    offset_ += count;
    // The line goes on in the next block, if any.
    if (lineEnd == end) return;
    // lineEnd_ is the offset of the line-end byte; offset_ passes it.
    lineEnd_ = offset_++;
    afterCr_ = *lineEnd == '\r';
    EndLine();
    cursor = lineEnd + 1;
  }
}

void FrameListLoad::EndOfFile() {
  if (!pendingLine_.empty() || lineTooLong_) {
    lineEnd_ = offset_;
    EndLine();
  }
  // Runs are closed only if none failed; LoadSortedSlice reports a failure.
  if (firstPassFailure_.empty()) runBuilder_.Finish(firstPassFailure_);
}

void FrameListLoad::EndLine() {
  ++lineNumber_;
  if (lineTooLong_) {
    CountUnreadable();
  } else {
    ApplyLine(pendingLine_);
  }
  pendingLine_.clear();
  lineTooLong_ = false;
  lineStart_ = offset_;
}

void FrameListLoad::ApplyLine(std::string_view line) {
  ParseFrameLine(form_, line, parsed_);
  switch (parsed_.kind) {
    case FrameLineKind::Blank:
      return;
    case FrameLineKind::Unreadable:
      // Only the first few lines with content, before any frame, may name the columns.
      if (!frameOrUnreadableSeen_ && headerLines_ < kMaxHeaderLines && IsHeaderLine(line)) {
        ++headerLines_;
        return;
      }
      CountUnreadable();
      return;
    case FrameLineKind::Frame:
      frameOrUnreadableSeen_ = true;
      if (!parsed_.rxTime) {
        LoadFrame(std::nullopt, parsed_.frame);
      } else if (firstPassFailure_.empty()) {
        runBuilder_.Add(*parsed_.rxTime, lineStart_, lineEnd_, parsed_.frame.size(),
                        firstPassFailure_);
      }
      return;
  }
}

void FrameListLoad::CountUnreadable() {
  frameOrUnreadableSeen_ = true;
  if (unreadableLines_++ == 0) firstUnreadableLine_ = lineNumber_;
}

bool FrameListLoad::HasSortedLines() const {
  // True while a failure waits, so the caller's next LoadSortedSlice reports it.
  return !firstPassFailure_.empty() || sortedTaken_ < runs_.frames();
}

bool FrameListLoad::LoadSortedSlice(std::FILE* file, std::string& failure) {
  if (!firstPassFailure_.empty()) {
    failure = "a run of the file could not be noted: " + firstPassFailure_;
    return false;
  }
  if (!merge_) merge_ = std::make_unique<SortedExportMerge>(file, runs_);
  // At most 4096 frames per call, so the caller regains control between slices.
  for (std::size_t taken = 0; taken < kSortedFramesPerSlice && !sink_.Stopped(); ++taken) {
    TimedFrame frame;
    switch (merge_->Next(frame, failure)) {
      case SortedExportMerge::Step::Frame:
        ++sortedTaken_;
        // Insert is false for bytes equal to a recently loaded frame; such duplicates are counted
        // instead of loaded.
        if (recentFrames_.Insert(frame.rxTime, frame.bytes)) {
          LoadFrame(frame.rxTime, frame.bytes);
        } else {
          ++duplicateFrames_;
        }
        break;
      case SortedExportMerge::Step::Working:
        return true;
      case SortedExportMerge::Step::End:
        // Fewer frames than the first pass found.
        failure = "the file changed while it was loaded";
        return false;
      case SortedExportMerge::Step::Failed:
        return false;
    }
    if (sortedTaken_ == runs_.frames()) return true;
  }
  return true;
}

void FrameListLoad::LoadFrame(std::optional<std::chrono::sys_seconds> rxTime,
                              std::span<const std::uint8_t> frame) {
  // The tag goes first so the sink has the frame's time when the frame comes.
  if (rxTime) sink_.AcceptChunk(TextTimeTagChunk(*rxTime));
  // As a TNC delivers it: the KISS command byte 00 (data on port 0), then the frame.
  chunk_.assign(1, 0x00);
  chunk_.insert(chunk_.end(), frame.begin(), frame.end());
  // Too long for a KISS piece: only the length goes on, as for a KISS capture.
  if (chunk_.size() > kMaxPieceBytes) {
    sink_.AcceptOversizedChunk(chunk_.size());
  } else {
    sink_.AcceptChunk(chunk_);
  }
}

double FrameListLoad::SortedShareDone() const {
  if (runs_.frames() == 0) return 1.0;
  return merge_ ? merge_->ShareDone() : 0.0;
}

void FrameListLoad::AddCounts(LoadCounters& counters) const {
  counters.duplicateFrames += duplicateFrames_;
  counters.unreadableLines += unreadableLines_;
  // A first unreadable line from an earlier file stays; this number counts lines of this file
  // only.
  if (counters.firstUnreadableLine == 0) counters.firstUnreadableLine = firstUnreadableLine_;
}

}  // namespace quorvane
