#include "cli/run_summary.h"

#include "cli/decode_options.h"

namespace quorvane::cli {

void RunSummary::AddFile(const LoadOutcome& outcome) {
  if (outcome.ok()) ++filesLoaded_;
  totals_.chunks += outcome.counters.chunks;
  totals_.timeTags += outcome.counters.timeTags;
  totals_.framesDumped += outcome.counters.framesDumped;
  totals_.shortFrames += outcome.counters.shortFrames;
  totals_.longFrames += outcome.counters.longFrames;
}

void RunSummary::NoteRecord(const std::string& rxTime) {
  if (records_++ == 0) firstRxTime_ = rxTime;
  lastRxTime_ = rxTime;
}

std::string RunSummary::Line() const {
  std::string line(kProgramName);
  line += ": ";
  if (filesLoaded_ != filesGiven_) line += std::to_string(filesLoaded_) + " of ";
  line += std::to_string(filesGiven_) + (filesGiven_ == 1 ? " file" : " files");
  line += Totals();
  line += '\n';
  return line;
}

std::string RunSummary::Totals() const {
  std::string line = ", " + std::to_string(totals_.chunks) + " chunks";
  line += ", " + std::to_string(totals_.timeTags) + " time tags";
  line += ", " + std::to_string(totals_.framesDumped) + " frames dumped";
  line += ", " + std::to_string(totals_.shortFrames) + " short and " +
          std::to_string(totals_.longFrames) + " long records";
  if (records_ == 0) {
    line += ", no time span";
  } else {
    line += ", time span \"" + firstRxTime_ + "\" -> \"" + lastRxTime_ + "\"";
  }
  return line;
}

}  // namespace quorvane::cli
