#include "capture/capture_loader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace quorvane {

CaptureFileLoad::CaptureFileLoad(SharedState& state, const std::string& path,
                                 const LoaderHooks& hooks)
    : state_(state), intake_(state, hooks), deframer_(intake_), path_(path) {
  // "rb" never creates a missing file.
  errno = 0;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    Fail(errno);
    return;
  }
  struct stat info {};
  if (fstat(fileno(file_), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      Fail(EISDIR);
      return;
    }
    if (S_ISREG(info.st_mode)) totalBytes_ = static_cast<std::uint64_t>(info.st_size);
  }
  block_.resize(kCaptureReadBlock);
}

CaptureFileLoad::~CaptureFileLoad() {
  if (file_) std::fclose(file_);
}

void CaptureFileLoad::Fail(int error) {
  intake_.Stop(LoadStatus::Unreadable);
  reason_ = std::strerror(error ? error : EIO);
  over_ = true;
}

bool CaptureFileLoad::Step() {
  if (over_) return false;
  errno = 0;
  const std::size_t got = std::fread(block_.data(), 1, block_.size(), file_);
  bytesRead_ += got;
  deframer_.Feed(std::span<const std::uint8_t>(block_.data(), got));
  if (got < block_.size()) {
    // A read error after some blocks keeps what those blocks gave.
    if (std::ferror(file_) && !intake_.Stopped()) Fail(errno);
    over_ = true;
  }
  if (intake_.Stopped()) over_ = true;
  return !over_;
}

void CaptureFileLoad::Cancel() {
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
  outcome.bytesRead = bytesRead_;
  return outcome;
}

LoadOutcome LoadCaptureFile(SharedState& state, const std::string& path, const LoaderHooks& hooks) {
  CaptureFileLoad load(state, path, hooks);
  while (load.Step()) {
  }
  return load.Finish();
}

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
  return {};
}

}  // namespace quorvane
