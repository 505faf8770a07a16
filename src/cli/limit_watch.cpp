/*
 * Checks decoded records against a limits file and reports each state change to the alarms CSV
 * and, when asked, to the message stream. Load must run first: it stores the message stream and
 * decimal mark that every later method uses. Only when a limits file is given does it create the
 * checker that NoteRecord, SummaryText and ExitStatus depend on. OpenAlarms does not need the
 * checker, but without one NoteRecord writes nothing, even to an open alarms output.
 */
#include "cli/limit_watch.h"

#include "cli/alarm_line.h"
#include "cli/exit_status.h"
#include "cli/program_message.h"
#include "limits/limits_file.h"

namespace quorvane::cli {

bool LimitWatch::Load(const std::string& limitsPath, char decimalMark, std::FILE* messages) {
  messages_ = messages;
  decimalMark_ = decimalMark;
  // No limits path leaves checker_ empty, so every later check does nothing and the exit status
  // passes through unchanged.
  if (limitsPath.empty()) return true;
  LimitsFileResult file = ReadLimitsFile(limitsPath);
  if (!file.ok()) {
    for (const std::string& error : file.errors) PrintMessage(messages, error);
    PrintMessage(messages, "The limits file was refused. Nothing was written.");
    return false;
  }
  checker_.emplace(std::move(file.limits));
  return true;
}

bool LimitWatch::OpenAlarms(const std::string& alarmsPath, TemporaryFileRegistry* temporaries,
                            OutputPacing pacing) {
  if (alarmsPath.empty()) return true;
  alarmsPath_ = alarmsPath;
  const WriteResult opened = alarms_.Open(alarmsPath, temporaries, pacing);
  if (!opened.ok) {
    PrintMessage(messages_, "Cannot write \"" + alarmsPath + "\": " + opened.reason + ".");
    return false;
  }
  alarms_.AppendLine(AlarmCsvHeader());
  return true;
}

void LimitWatch::NoteRecord(FrameKind kind, int position, const TelemetryRecord& record) {
  if (!checker_) return;
  // changes_ and line_ are members reused from record to record so their capacity is kept;
  // clearing first stops the previous record's changes from being reported again.
  changes_.clear();
  checker_->Check(kind, position, record, changes_);
  for (const LimitChange& change : changes_) {
    if (alarms_.IsOpen()) {
      line_.clear();
      AppendAlarmCsvLine(line_, change, record.RxTime, decimalMark_);
      alarms_.AppendLine(line_);
    }
    if (tellChanges_) PrintMessage(messages_, AlarmMessage(change, record.RxTime, decimalMark_));
  }
}

void LimitWatch::Flush() {
  if (alarms_.IsOpen()) alarms_.Flush();
}

bool LimitWatch::Finish(std::optional<std::chrono::steady_clock::time_point> drainUntil) {
  if (!alarms_.IsOpen()) return true;
  const WriteResult result = drainUntil ? alarms_.Finish(*drainUntil) : alarms_.Finish();
  if (!result.ok) {
    PrintMessage(messages_, "Cannot write \"" + alarmsPath_ + "\": " + result.reason + ".");
  }
  return result.ok;
}

std::string LimitWatch::SummaryText() const {
  if (!checker_) return "";
  return ", " + std::to_string(checker_->counts().yellow) + " yellow and " +
         std::to_string(checker_->counts().red) + " red alarms";
}

int LimitWatch::ExitStatus(int status) const {
  // Only a status of kExitLoaded is raised. Status 1 with 2 red alarms stays 1, status 0 with no
  // red stays 0, and status 0 with 1 red becomes kExitRed (3).
  if (status != kExitLoaded || !checker_ || checker_->counts().red == 0) return status;
  return kExitRed;
}

}  // namespace quorvane::cli
