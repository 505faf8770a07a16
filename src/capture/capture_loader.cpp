/*
 * Reads one capture, from a file or from standard input, into the shared frame intake, a block per
 * call. The constructor opens the source and reads its first bytes ahead to choose the format,
 * unless the caller gave one. It then sets up either the KISS deframer or a frame-list reader;
 * both feed the same intake. The caller repeats Step until it returns false: first in file blocks,
 * then, for a frame list that kept sorted lines, in slices of a second pass in time order. Cancel
 * may end it early, and Finish is called once to close the source and build the outcome. The
 * Describe functions turn that outcome into messages.
 */
#include "capture/capture_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvane {

// deframer_ takes intake_ by reference, so intake_ must stay declared before it. Auto is held as
// Kiss only until the probe below decides. formatGiven_ lets WhyNoFrames tell NoKissFrame from
// NotACaptureOrList. Every failure here still builds the object with over_ set, so Step returns
// false at once and Finish reports Unreadable.
CaptureFileLoad::CaptureFileLoad(SharedState& state, const std::string& path,
                                 const LoaderHooks& hooks, InputFormat format)
    : state_(state),
      intake_(state, hooks),
      deframer_(intake_),
      format_(format == InputFormat::Auto ? InputFormat::Kiss : format),
      path_(path),
      formatGiven_(format != InputFormat::Auto) {
  // Cleared so that Fail sees only an error left by the calls below; Fail turns a zero into EIO.
  errno = 0;
  if (path == kStandardInputName) {
    // A descriptor of its own, so the stream can be closed like any file's.
    const int input = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    file_ = input < 0 ? nullptr : ::fdopen(input, "rb");
    // When fdopen fails, the duplicate is closed here; the process's own standard input stays
    // open.
    if (input >= 0 && !file_) ::close(input);
  } else {
    // "rb" never creates a missing file.
    file_ = std::fopen(path.c_str(), "rb");
  }
  if (!file_) {
    Fail(errno);
    return;
  }
  struct stat info {};
  std::size_t blockSize = kCaptureReadBlock;
  // When fstat fails, the source is read in whole blocks and reports no TotalBytes.
  if (fstat(fileno(file_), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      Fail(EISDIR);
      return;
    }
    if (S_ISREG(info.st_mode)) {
      const auto size = static_cast<std::uint64_t>(info.st_size);
      totalBytes_ = size;
      // A small file gets a block just larger than itself: a whole block would be cleared and
      // touched for nothing. A file that grows meanwhile is read on in whole blocks.
      if (size < kCaptureReadBlock) {
        // The extra byte lets the first read come back short, so ReadBlock sees the end in that
        // same Step rather than reading one more empty block. The floor of kFormatProbeBytes is
        // there because the probe below reads that many bytes into this block.
        blockSize = std::max(static_cast<std::size_t>(size) + 1, kFormatProbeBytes);
      }
    }
  }
  block_.resize(blockSize);
  // The start of the file is read ahead once and becomes the start of the first block, so a
  // pipe is read as well as a file.
  errno = 0;
  probed_ = std::fread(block_.data(), 1, kFormatProbeBytes, file_);
  probeMetEnd_ = probed_ < kFormatProbeBytes;
  // A short probe with no error is the end of the file, and ReadBlock then asks for nothing more.
  if (probeMetEnd_ && std::ferror(file_)) {
    Fail(errno);
    return;
  }
  const std::span<const std::uint8_t> probe(block_.data(), probed_);
  if (format == InputFormat::Auto) format_ = DetectInputFormat(probe, probeMetEnd_);
  utf16Text_ = LooksLikeUtf16Text(probe);
  // Only the text formats map to a form; a KISS capture leaves frameList_ empty and goes through
  // deframer_.
  if (const auto form = FrameListFormOf(format_)) {
    frameList_ = std::make_unique<FrameListLoad>(*form, intake_);
  }
  // Only a SatNOGS export is read twice; a pipe can be read once.
  if (format_ == InputFormat::Satnogs && !totalBytes_) {
    std::string failure;
    pipeCopy_ = OpenScratchFile(failure);
    if (!pipeCopy_) Fail("no scratch file for a copy of the export read from a pipe: " + failure);
  }
}

CaptureFileLoad::~CaptureFileLoad() {
  if (file_) std::fclose(file_);
}

// A zero is turned into EIO so the reason never reads as success.
void CaptureFileLoad::Fail(int error) { Fail(std::strerror(error ? error : EIO)); }

// The intake is stopped first, so it takes no further chunk and its status becomes the outcome's.
void CaptureFileLoad::Fail(std::string reason) {
  intake_.Stop(LoadStatus::Unreadable);
  reason_ = std::move(reason);
  over_ = true;
}

bool CaptureFileLoad::Step() {
  if (over_) return false;
  if (!fileRead_) {
    ReadBlock();
  } else {
    ReadSortedLines();
  }
  // A stopped intake, whether from a full table, a failure or a cancel, ends the load even when
  // bytes remain.
  if (intake_.Stopped()) over_ = true;
  return !over_;
}

void CaptureFileLoad::ReadBlock() {
  errno = 0;
  // A probe that ended early met the end of the file.
  const std::size_t wanted = probeMetEnd_ ? 0 : block_.size() - probed_;
  const std::size_t got = wanted ? std::fread(block_.data() + probed_, 1, wanted, file_) : 0;
  // Kept before fwrite and Feed can change errno.
  const int error = errno;
  const std::span<const std::uint8_t> bytes(block_.data(), probed_ + got);
  probed_ = 0;
  probeMetEnd_ = false;
  bytesRead_ += bytes.size();
  // The pipe copy takes each block exactly as read, so the second pass sees the same bytes.
  if (pipeCopy_ && std::fwrite(bytes.data(), 1, bytes.size(), pipeCopy_.get()) != bytes.size()) {
    Fail(std::string("the copy of the export read from a pipe could not be written to a scratch "
                     "file: ") +
         std::strerror(errno ? errno : EIO));
    return;
  }
  if (frameList_) {
    frameList_->Feed(bytes);
  } else {
    deframer_.Feed(bytes);
  }
  // A full block means more may follow. A block sized for a small file that still came back full,
  // because the file grew, becomes a standard block for the reads after it.
  if (bytes.size() == block_.size()) {
    if (block_.size() < kCaptureReadBlock) block_.resize(kCaptureReadBlock);
    return;
  }
  // A read error after some blocks keeps what those blocks gave.
  if (std::ferror(file_)) {
    // An intake already stopped, for example by a full table, keeps its own status instead of
    // being marked Unreadable.
    if (!intake_.Stopped()) Fail(error);
    return;
  }
  fileRead_ = true;
  if (frameList_) frameList_->EndOfFile();
  // Without sorted lines there is no second pass, so the load ends here.
  if (!frameList_ || !frameList_->HasSortedLines()) over_ = true;
}

void CaptureFileLoad::ReadSortedLines() {
  std::string failure;
  std::FILE* file = file_;
  if (pipeCopy_) {
    file = pipeCopy_.get();
    // The copy's buffered bytes must reach the scratch file before the frame list reads it back.
    if (std::fflush(file) != 0) {
      Fail(std::string("the copy of the export read from a pipe could not be written to a "
                       "scratch file: ") +
           std::strerror(errno ? errno : EIO));
      return;
    }
  }
  // A failure while reading a slice keeps the status of an intake that has already stopped.
  if (!frameList_->LoadSortedSlice(file, failure)) {
    if (!intake_.Stopped()) Fail(std::move(failure));
    return;
  }
  if (!frameList_->HasSortedLines()) over_ = true;
}

std::uint64_t CaptureFileLoad::BytesRead() const {
  if (format_ != InputFormat::Satnogs) return bytesRead_;
  // Each pass is half of the way through the file: the first ends halfway, the second at the
  // file's size, so progress counts the file's own bytes.
  const double share = fileRead_ ? 1.0 + frameList_->SortedShareDone() : 1.0;
  // For example, with a 1000-byte export whose second pass is half done, 1000 × 1.5 / 2 = 750;
  // before the first pass ends, the share of 1 gives bytesRead_ / 2.
  return static_cast<std::uint64_t>(static_cast<double>(bytesRead_) * share / 2.0);
}

std::optional<std::uint64_t> CaptureFileLoad::TotalBytes() const { return totalBytes_; }

void CaptureFileLoad::Cancel() {
  // An earlier stop, such as a full table or a read failure, keeps its own status.
  if (!intake_.Stopped()) intake_.Stop(LoadStatus::Cancelled);
  over_ = true;
}

LoadOutcome CaptureFileLoad::Finish() {
  deframer_.DropUnfinished();
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  block_ = {};
  LoadOutcome outcome;
  outcome.status = intake_.status();
  outcome.path = path_;
  outcome.reason = reason_;
  outcome.counters = intake_.counters();
  // The frame list adds its counts before noFrames is worked out, so WhyNoFrames sees the totals.
  if (frameList_) frameList_->AddCounts(outcome.counters);
  outcome.bytesRead = bytesRead_;
  outcome.noFrames = WhyNoFrames(outcome.counters);
  pipeCopy_.reset();
  return outcome;
}

NoFrameCause CaptureFileLoad::WhyNoFrames(const LoadCounters& counters) const {
  // An empty file is an empty capture; one that stopped early says why elsewhere.
  if (bytesRead_ == 0 || intake_.status() != LoadStatus::Loaded) return NoFrameCause::None;
  // Any dumped frame or oversized piece means the file did hold frame data.
  if (counters.framesDumped > 0 || counters.oversizedChunks > 0) return NoFrameCause::None;
  if (utf16Text_) return NoFrameCause::Utf16Text;
  if (frameList_) return NoFrameCause::NoFrameLine;
  // Chunks were taken, but every one was a time tag.
  if (counters.chunks > 0) return NoFrameCause::OnlyTimeTags;
  return formatGiven_ ? NoFrameCause::NoKissFrame : NoFrameCause::NotACaptureOrList;
}

// The bytes are always read as KISS, with no format detection. path, reason and noFrames keep
// their defaults.
LoadOutcome LoadCaptureBytes(SharedState& state, std::span<const std::uint8_t> bytes,
                             const LoaderHooks& hooks) {
  FrameIntake intake(state, hooks);
  KissDeframer deframer(intake);
  deframer.Feed(bytes);
  LoadOutcome outcome;
  outcome.status = intake.status();
  outcome.counters = intake.counters();
  outcome.bytesRead = bytes.size();
  return outcome;
}

std::string DescribeLoadFailure(const LoadOutcome& outcome) {
  switch (outcome.status) {
    case LoadStatus::Loaded:
      return {};
    case LoadStatus::Unreadable:
      return "Cannot read the capture file \"" + outcome.path + "\": " + outcome.reason +
             ". Loading stopped; what was loaded before is kept.";
    case LoadStatus::ShortTableFull:
    case LoadStatus::LongTableFull:
      return std::string("The ") +
             (outcome.status == LoadStatus::ShortTableFull ? "short" : "long") +
             "-frame record table is full while loading \"" + outcome.path +
             "\". Loading stopped at the first frame that did not fit; the records before it "
             "are kept.";
    case LoadStatus::Cancelled:
      return "Loading of \"" + outcome.path + "\" was cancelled; what was loaded before is kept.";
  }
  // Reached only for a status outside the listed values.
  return {};
}

std::string DescribeNoFrames(NoFrameCause cause) {
  switch (cause) {
    case NoFrameCause::None:
      return {};
    case NoFrameCause::NotACaptureOrList:
      return "no frame read: neither a KISS capture (no frame between C0 bytes) nor a frame "
             "list (most lines are not frames)";
    case NoFrameCause::NoKissFrame:
      return "no frame read: no KISS frame (no frame between C0 bytes)";
    case NoFrameCause::OnlyTimeTags:
      return "no frame read: the capture holds time tags only";
    case NoFrameCause::NoFrameLine:
      return "no frame read: no line reads as a frame";
    case NoFrameCause::Utf16Text:
      return "no frame read: the file is UTF-16 text; frame lists are read as ASCII or UTF-8";
  }
  return {};
}

std::string DescribeLoadNotes(const LoadOutcome& outcome) {
  std::string notes = DescribeLoadNotes(outcome.counters);
  const std::string noFrames = DescribeNoFrames(outcome.noFrames);
  // The comma is added only when both parts have text.
  if (!notes.empty() && !noFrames.empty()) notes += ", ";
  return notes + noFrames;
}

std::string DescribeLoadNotes(const LoadCounters& counters) {
  std::string notes;
  const auto add = [&notes](long long count, const char* one, const char* many) {
    if (count == 0) return;
    if (!notes.empty()) notes += ", ";
    notes += std::to_string(count) + (count == 1 ? one : many);
  };
  add(counters.duplicateFrames, " duplicate frame", " duplicate frames");
  add(counters.unreadableLines, " unreadable line", " unreadable lines");
  if (counters.unreadableLines > 0) {
    notes += " (first: line " + std::to_string(counters.firstUnreadableLine) + ")";
  }
  return notes;
}

}  // namespace quorvane
