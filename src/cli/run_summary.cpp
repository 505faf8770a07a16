/*
 * Gathers what every loaded file and every decoded record contributed into the one line a run
 * prints at its end. AddFile folds each file's counters into the running totals and remembers the
 * first file with an unreadable line and the first file that gave no frame. NoteRecord keeps the
 * first and the latest reception time. Line and Totals build the text only from that state, with
 * the archive and alarm texts appended last, so they belong after every file and record has been
 * noted.
 */
#include "cli/run_summary.h"

#include "capture/kiss_splitter.h"
#include "cli/decode_options.h"
#include "cli/terminal_text.h"

namespace quorvane::cli {

std::string DescribeOversizedChunks(const LoadOutcome& outcome) {
  const long long count = outcome.counters.oversizedChunks;
  return "\"" + outcome.path + "\": " + std::to_string(count) +
         (count == 1 ? " chunk was" : " chunks were") + " longer than " +
         std::to_string(kMaxPieceBytes) + " bytes and dropped, neither dumped nor decoded.";
}

void RunSummary::AddFile(const LoadOutcome& outcome) {
  if (outcome.ok()) ++filesLoaded_;
  // The file is overwritten on every call until the running total of unreadable lines becomes
  // nonzero, so it ends up naming the first file that had one. For example, files A (0), B (3) and
  // C (2) leave B: after B the total is 3 and C is skipped.
  if (totals_.unreadableLines == 0) {
    totals_.firstUnreadableLine = outcome.counters.firstUnreadableLine;
    firstUnreadableFile_ = outcome.path;
  }
  AddCounts(totals_, outcome.counters);
  // This works like the unreadable case: the cause and file keep changing while the cause is None,
  // and stay fixed from the first file with a cause on.
  if (noFrames_ == NoFrameCause::None) {
    noFrames_ = outcome.noFrames;
    noFramesFile_ = outcome.path;
  }
}

void RunSummary::NoteRecord(const std::string& rxTime) {
  // The post-increment compares the count from before this record, so only the first call sets
  // firstRxTime_. Every call moves lastRxTime_, which gives the span in decoding order.
  if (records_++ == 0) firstRxTime_ = rxTime;
  lastRxTime_ = rxTime;
}

std::string RunSummary::Line() const {
  std::string line(kProgramName);
  line += ": ";
  // When some files failed to load the line reads "3 of 4 files"; when all loaded it reads just "4
  // files".
  if (filesLoaded_ != filesGiven_) line += std::to_string(filesLoaded_) + " of ";
  line += std::to_string(filesGiven_) + (filesGiven_ == 1 ? " file" : " files");
  line += Totals();
  line += '\n';
  return line;
}

std::string RunSummary::NoFramesText() const {
  if (noFrames_ == NoFrameCause::None) return {};
  return "\"" + noFramesFile_ + "\": " + DescribeNoFrames(noFrames_);
}

std::string RunSummary::Totals() const {
  std::string line = ", " + std::to_string(totals_.chunks) + " chunks";
  line += ", " + std::to_string(totals_.timeTags) + " time tags";
  line += ", " + std::to_string(totals_.framesDumped) + " frames dumped";
  line += ", " + std::to_string(totals_.shortFrames) + " short and " +
          std::to_string(totals_.longFrames) + " long records";
  // The oversized count appears only when it is nonzero.
  if (totals_.oversizedChunks > 0) {
    line += ", " + std::to_string(totals_.oversizedChunks) +
            (totals_.oversizedChunks == 1 ? " oversized chunk" : " oversized chunks") + " dropped";
  }
  if (records_ == 0) {
    line += ", no time span";
  } else {
    line += ", time span \"" + TerminalSafeText(firstRxTime_) + "\" -> \"" +
            TerminalSafeText(lastRxTime_) + "\"";
  }
  // Only frame lists leave frames or lines out; a batch of captures keeps its line as it was.
  const std::string notes = DescribeLoadNotes(totals_);
  if (!notes.empty()) line += ", " + notes;
  // The file is named only when several were given; with one file it is the only candidate.
  if (totals_.unreadableLines > 0 && filesGiven_ > 1) {
    line += " in \"" + firstUnreadableFile_ + "\"";
  }
  if (noFrames_ != NoFrameCause::None) {
    line += ", ";
    if (filesGiven_ > 1) line += "\"" + TerminalSafeText(noFramesFile_) + "\": ";
    line += DescribeNoFrames(noFrames_);
  }
  // The archive and alarm texts already start with ", " and are appended exactly as noted, so they
  // end the line.
  line += archiveText_;
  line += alarmsText_;
  return line;
}

}  // namespace quorvane::cli
