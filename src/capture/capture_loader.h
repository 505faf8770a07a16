#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/frame_intake.h"
#include "capture/frame_list_load.h"
#include "capture/input_format.h"
#include "capture/kiss_deframer.h"
#include "capture/scratch_file.h"
#include "telemetry/shared_state.h"

namespace quorvane {

// Why a file that is not empty gave no frame at all, so that no front end takes such a load for
// a good one.
enum class NoFrameCause {
  None,
  // Read by its content as a KISS capture: no frame between frame ends, nor enough lines that
  // read as frames to make it a frame list.
  NotACaptureOrList,
  // Read as a KISS capture because the caller said so.
  NoKissFrame,
  OnlyTimeTags,
  NoFrameLine,
  Utf16Text,
};

struct LoadOutcome {
  LoadStatus status = LoadStatus::Loaded;
  std::string path;
  std::string reason;  // the system's reason when the file could not be read
  LoadCounters counters;
  NoFrameCause noFrames = NoFrameCause::None;
  std::uint64_t bytesRead = 0;
  bool ok() const { return status == LoadStatus::Loaded; }
};

// The name of standard input among captures: `curl ... | quorvane-decode --csv out.csv -`.
inline constexpr std::string_view kStandardInputName = "-";

// The block in which captures are read: the load's memory is this block, the longest piece
// the splitter holds and the record tables, whatever the file holds.
inline constexpr std::size_t kCaptureReadBlock = 1 << 20;

// One capture file loaded block by block, so that a caller can do other work between blocks
// (the window paints and shows progress) and stop early. Reading ends at the end of the file,
// at a read error, when a full table ends the batch, or when cancelled. Besides KISS captures
// it reads SatNOGS exports and hex frame lists (told apart by content unless `format` says),
// which give the chunks a capture with text time tags would. Each chunk is split, unescaped,
// taken as a time tag, dumped or decoded; a full record table ends the load at the frame that did
// not fit, after its dump line, and a read error keeps what was loaded before it. Nothing is ever
// created on disk but the scratch copy of an export read from a pipe, which has no name.
class CaptureFileLoad {
 public:
  CaptureFileLoad(SharedState& state, const std::string& path, const LoaderHooks& hooks,
                  InputFormat format = InputFormat::Auto);
  ~CaptureFileLoad();
  CaptureFileLoad(const CaptureFileLoad&) = delete;
  CaptureFileLoad& operator=(const CaptureFileLoad&) = delete;

  // Reads and applies the next block; false once the load is over.
  bool Step();
  void Cancel();
  // The format the file is read in, never Auto.
  InputFormat Format() const { return format_; }
  // Progress: bytes of the file read, of TotalBytes. A SatNOGS export is read twice (once in
  // file order, once in time order); each pass counts as half of its size, so the progress never
  // passes the file's own size. One read from a pipe is kept in a scratch file for the second
  // pass.
  std::uint64_t BytesRead() const;
  // The end of the progress when the file is a regular file; devices and pipes have none.
  std::optional<std::uint64_t> TotalBytes() const;
  // Ends the load: the unfinished piece at the end is dropped. Call once.
  LoadOutcome Finish();

 private:
  void Fail(int error);
  void Fail(std::string reason);
  void ReadBlock();
  void ReadSortedLines();
  NoFrameCause WhyNoFrames(const LoadCounters& counters) const;

  SharedState& state_;
  FrameIntake intake_;
  KissDeframer deframer_;
  InputFormat format_;
  // Set for the text formats.
  std::unique_ptr<FrameListLoad> frameList_;
  std::string path_;
  std::FILE* file_ = nullptr;
  // A SatNOGS export that is not a regular file, kept for its second pass.
  ScratchFile pipeCopy_;
  bool formatGiven_;
  bool utf16Text_ = false;
  std::vector<std::uint8_t> block_;
  // Bytes at the start of the block read ahead to decide the format.
  std::size_t probed_ = 0;
  bool probeMetEnd_ = false;
  bool fileRead_ = false;
  std::uint64_t bytesRead_ = 0;
  std::optional<std::uint64_t> totalBytes_;
  std::string reason_;
  bool over_ = false;
};

// A whole capture already in memory, loaded as a capture file is.
LoadOutcome LoadCaptureBytes(SharedState& state, std::span<const std::uint8_t> bytes,
                             const LoaderHooks& hooks);

// The message for a load that did not complete, naming the file and the reason.
std::string DescribeLoadFailure(const LoadOutcome& outcome);

// What a load of a frame list left out, for a summary or status line: "2 duplicate frames,
// 1 unreadable line (first: line 7)"; empty when nothing was left out.
std::string DescribeLoadNotes(const LoadCounters& counters);
// The same, then why a file gave no frame when it gave none.
std::string DescribeLoadNotes(const LoadOutcome& outcome);

// "no frame read: ..." for a file that gave none; empty for NoFrameCause::None.
std::string DescribeNoFrames(NoFrameCause cause);

}  // namespace quorvane
