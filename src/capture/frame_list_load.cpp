#include "capture/frame_list_load.h"

#include <algorithm>

#include "capture/input_format.h"
#include "capture/kiss_splitter.h"
#include "capture/time_tag_stamper.h"

namespace quorvane {
namespace {

constexpr std::size_t kSortedLinesPerSlice = 4096;

}  // namespace

FrameListLoad::FrameListLoad(FrameListForm form, ChunkSink& sink) : form_(form), sink_(sink) {}

void FrameListLoad::Feed(std::span<const std::uint8_t> bytes) {
  const char* cursor = reinterpret_cast<const char*>(bytes.data());
  const char* const end = cursor + bytes.size();
  while (cursor != end && !sink_.Stopped()) {
    const char* lineEnd = std::find(cursor, end, '\n');
    const std::size_t count = static_cast<std::size_t>(lineEnd - cursor);
    // Only the line's length is kept once it is past the limit.
    if (!lineTooLong_ && pendingLine_.size() + count <= kMaxFrameLineBytes) {
      pendingLine_.append(cursor, count);
    } else {
      lineTooLong_ = true;
      pendingLine_.clear();
    }
    offset_ += count;
    if (lineEnd == end) return;
    ++offset_;
    EndLine();
    cursor = lineEnd + 1;
  }
}

void FrameListLoad::EndOfFile() {
  if (!pendingLine_.empty() || lineTooLong_) EndLine();
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const SortKey& a, const SortKey& b) { return a.rxTime < b.rxTime; });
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
      // Only the first line with content may name the columns.
      if (!frameOrHeaderSeen_ && IsHeaderLine(line)) {
        frameOrHeaderSeen_ = true;
        return;
      }
      CountUnreadable();
      return;
    case FrameLineKind::Frame:
      frameOrHeaderSeen_ = true;
      if (parsed_.rxTime) {
        sorted_.push_back({*parsed_.rxTime, lineStart_});
      } else {
        LoadFrame(parsed_);
      }
      return;
  }
}

void FrameListLoad::CountUnreadable() {
  frameOrHeaderSeen_ = true;
  if (unreadableLines_++ == 0) firstUnreadableLine_ = lineNumber_;
}

bool FrameListLoad::LoadSortedSlice(std::FILE* file, std::string& failure) {
  const std::size_t sliceEnd = std::min(sorted_.size(), nextSorted_ + kSortedLinesPerSlice);
  for (; nextSorted_ < sliceEnd && !sink_.Stopped(); ++nextSorted_) {
    const SortKey& key = sorted_[nextSorted_];
    const auto line = lines_.LineAt(file, key.offset);
    if (!line) {
      failure = "the file could not be read again";
      return false;
    }
    ParseFrameLine(form_, *line, parsed_);
    if (parsed_.kind != FrameLineKind::Frame || parsed_.rxTime != key.rxTime) {
      failure = "the file changed while it was loaded";
      return false;
    }
    if (seenFrames_.Insert(parsed_.frame)) {
      LoadFrame(parsed_);
    } else {
      ++duplicateFrames_;
    }
  }
  return true;
}

void FrameListLoad::LoadFrame(const FrameLine& parsed) {
  if (parsed.rxTime) sink_.AcceptChunk(TextTimeTagChunk(*parsed.rxTime));
  // As a TNC delivers it: the KISS command byte 00 (data on port 0), then the frame.
  chunk_.assign(1, 0x00);
  chunk_.insert(chunk_.end(), parsed.frame.begin(), parsed.frame.end());
  if (chunk_.size() > kMaxPieceBytes) {
    sink_.AcceptOversizedChunk(chunk_.size());
  } else {
    sink_.AcceptChunk(chunk_);
  }
}

double FrameListLoad::SortedShareDone() const {
  if (sorted_.empty()) return 1.0;
  return static_cast<double>(nextSorted_) / static_cast<double>(sorted_.size());
}

void FrameListLoad::AddCounts(LoadCounters& counters) const {
  counters.duplicateFrames += duplicateFrames_;
  counters.unreadableLines += unreadableLines_;
  if (counters.firstUnreadableLine == 0) counters.firstUnreadableLine = firstUnreadableLine_;
}

}  // namespace quorvane
