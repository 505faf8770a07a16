/*
 * Runs one decoder invocation. Pass listing, prediction and series work go to their own runners.
 * Otherwise the run checks the outputs, limits and station, opens the archive and streamed
 * outputs, then loads the captures or an archive range. Every record passes through the loader
 * hooks into the summary, the limit watch, the position tracker and the CSV, dump and KISS
 * outputs. Last it commits the archive, writes the whole-file outputs and picks an exit status.
 * DecodeRun keeps all state the hooks share, so it is built and run exactly once per call.
 */
#include "cli/decode_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "archive/archive_feed.h"
#include "archive/archive_range_load.h"
#include "capture/batch_session.h"
#include "capture/capture_copy.h"
#include "capture/capture_loader.h"
#include "cli/limit_watch.h"
#include "cli/output_collision.h"
#include "cli/output_target.h"
#include "cli/parallel_output_writer.h"
#include "cli/pass_list_run.h"
#include "cli/pass_prediction_run.h"
#include "cli/program_message.h"
#include "cli/progress_meter.h"
#include "cli/run_summary.h"
#include "cli/series_run.h"
#include "formats/csv_table.h"
#include "formats/screen_values.h"
#include "formats/telemetry_report.h"
#include "telemetry/shared_state.h"

namespace quorvane::cli {
namespace {

class DecodeRun {
 public:
  // CSV rows are streamed only when maxRecords is 0. The summary expects one file per capture, or
  // a single file when the batch is an archive range.
  DecodeRun(const DecodeOptions& options, char decimalMark, std::FILE* messages,
            TemporaryFileRegistry* temporaries)
      : options_(options),
        decimalMark_(decimalMark),
        messages_(messages),
        temporaries_(temporaries),
        streaming_(options.maxRecords == 0),
        state_(options.maxRecords),
        atPosition_(options.reportPosition),
        summary_(options.ReadsArchive() ? 1 : options.captures.size()) {}

  // Each setup step runs before any input is read, so a bad limits file, station name, archive or
  // output path ends the run without loading anything.
  int Run() {
    if (options_.listPasses) return RunPassList(options_, stdout, messages_);
    if (options_.predict) {
      return RunPassPrediction(options_, decimalMark_, stdout, messages_, temporaries_,
                               RunningProgramConfigPlaces(), std::chrono::system_clock::now());
    }
    if (!options_.seriesNames.empty() || options_.rebuildSummaries) {
      return RunSeries(options_, decimalMark_, messages_, temporaries_);
    }
    // Collisions are checked before any output is opened, so a run that would overwrite a capture
    // or write two outputs to one file leaves every file untouched.
    if (const auto collision = FindOutputCollision(options_)) {
      Message("Refusing to write: " + *collision + ". Nothing was written.");
      return kExitUsage;
    }
    if (!limits_.Load(options_.limitsPath, decimalMark_, messages_)) return kExitUsage;
    if (!StationAccepted()) return kExitUsage;
    if (!OpenArchive()) return kExitIncomplete;
    if (!OpenStreamedOutputs()) return kExitIncomplete;
    if (!limits_.OpenAlarms(options_.alarmsPath, temporaries_, OutputPacing::MayWait)) {
      return kExitIncomplete;
    }
    // Must follow OpenStreamedOutputs, because the pool is created only for outputs that are
    // already open.
    StartParallelOutput();
    const bool allLoaded = options_.ReadsArchive() ? LoadArchiveRange() : LoadBatch();
    // Without an archive feed there is nothing to commit, so that part counts as done.
    const bool archived = !archiveFeed_.IsOpen() || FinishArchive();
    if (archiveFeed_.IsOpen()) summary_.NoteArchive(", " + archiveFeed_.CountsText());
    // Checked only after loading, when the record counts are known. A missing position skips only
    // the report; the other outputs are still written.
    const bool positionExists = ReportPositionExists();
    const bool outputsWritten = WriteOutputs(positionExists);
    // limits_.Finish() comes first in the &&, so it runs even when an output failed.
    const bool allWritten = limits_.Finish() && outputsWritten;
    summary_.NoteAlarms(limits_.SummaryText());
    const bool framesRead = summary_.EveryFileGaveFrames();
    // The base status is kExitLoaded only when all five checks hold; limits_.ExitStatus turns it
    // into the final status.
    const int status = limits_.ExitStatus(
        allLoaded && archived && allWritten && positionExists && framesRead ? kExitLoaded
                                                                            : kExitIncomplete);
    if (!options_.quiet) {
      std::fputs(summary_.Line().c_str(), messages_);
    } else {
      // Every other failure was told as it happened; these two live in the summary alone.
      if (!framesRead) Message(summary_.NoFramesText());
      // substr(2) drops the first two characters of the alarm summary so it reads as a message of
      // its own.
      if (status == kExitRed) Message(limits_.SummaryText().substr(2));
    }
    return status;
  }

 private:
  // A station name that cannot be kept is refused, as a wrong limits file is, before anything
  // is read or written.
  bool StationAccepted() {
    // With no archive, or when only reading one, no station name is stored, so there is nothing to
    // check.
    if (options_.archive.empty() || options_.ReadsArchive()) return true;
    const std::string refusal = StationNameRefusal(options_.station, RunningProgramConfigPlaces());
    if (!refusal.empty()) Message(refusal);
    return refusal.empty();
  }

  // Captures are added to the archive; a range is read from it.
  bool OpenArchive() {
    if (options_.archive.empty()) return true;
    // When adding frames, the feed files them under the station from --station or from the config
    // places.
    if (!options_.ReadsArchive()) {
      if (archiveFeed_.Open(options_.archive,
                            ChooseStationName(options_.station, RunningProgramConfigPlaces())))
        return true;
      Message(archiveFeed_.Problem());
      return false;
    }
    // In read mode the archive must open; a notice is told but does not stop the run.
    OpenedArchive opened = OpenFrameArchive(options_.archive, ArchiveUse::Read);
    if (!opened.archive) {
      Message(opened.failure);
      return false;
    }
    if (!opened.notice.empty()) Message(opened.notice);
    readArchive_ = std::move(opened.archive);
    return true;
  }

  // Commits the rest; a failed commit is told, naming the archive.
  // Frames that could not be filed at their own time are told too: the run did not archive
  // everything it was given.
  bool FinishArchive() {
    // A successful commit still returns false when some frames had no usable time.
    const bool committed = archiveFeed_.Finish();
    if (!committed) Message(archiveFeed_.Problem());
    const std::string timeUnknown = archiveFeed_.Intake().TimeUnknownText();
    if (!timeUnknown.empty()) Message(timeUnknown + ".");
    return committed && timeUnknown.empty();
  }

  bool OpenStreamedOutputs() {
    if (!options_.toKssPath.empty()) {
      if (!OpenStreamed(kss_, options_.toKssPath)) return false;
      // The copy starts with a KISS FEND byte, so the first chunk appended begins a new frame.
      kss_.Append(std::string_view("\xC0", 1));
    }
    if (!options_.dumpPath.empty() && !OpenStreamed(dump_, options_.dumpPath)) return false;
    // Without streaming, the CSV is built whole from the kept tables in WriteOutputs instead.
    if (streaming_ && !options_.csvPath.empty()) {
      if (!OpenStreamed(csv_, options_.csvPath)) return false;
      csv_.Append(CsvHeaderLine());
    }
    return true;
  }

  bool OpenStreamed(StreamedOutput& output, const std::string& path) {
    const WriteResult opened = output.Open(path, temporaries_);
    if (!opened.ok) ReportWriteFailure(path, opened.reason);
    return opened.ok;
  }

  // With more than one thread, streamed CSV rows and dump lines are formatted on a pool.
  void StartParallelOutput() {
    // hardware_concurrency() may return 0, so at least one thread is used. For example, 8 cores
    // give 8 threads, and --threads 100 is capped to 64 below.
    const int threads = options_.threads > 0
                            ? options_.threads
                            : static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    // A pool only pays off when there are several threads and a CSV or dump to format.
    if (threads <= 1 || (!csv_.IsOpen() && !dump_.IsOpen())) return;
    parallel_ = std::make_unique<ParallelOutputWriter>(std::min(threads, kMaxThreads), decimalMark_,
                                                       csv_.IsOpen() ? &csv_ : nullptr,
                                                       dump_.IsOpen() ? &dump_ : nullptr);
  }

  // The lambdas capture this, so they must not outlive the DecodeRun that built them.
  LoaderHooks Hooks() {
    LoaderHooks hooks;
    // With a pool, raw frame bytes are queued for formatting; without one, dump lines arrive
    // already formatted and are appended in order.
    if (dump_.IsOpen() && parallel_) {
      hooks.onDumpFrame = [this](std::span<const std::uint8_t> frameBytes, std::size_t length) {
        parallel_->AddDumpFrame(frameBytes, length);
      };
    } else if (dump_.IsOpen()) {
      hooks.onDumpLine = [this](std::string_view line) { dump_.AppendLine(line); };
    }
    if (kss_.IsOpen() || archiveFeed_.IsOpen()) {
      // The archive feed and the KISS copy both stamp chunks with the last received time held in
      // the shared state.
      hooks.onChunk = [this](std::span<const std::uint8_t> chunk, bool isTimeTag) {
        if (archiveFeed_.IsOpen()) archiveFeed_.AcceptChunk(chunk, isTimeTag, state_.LastRxTime);
        if (!kss_.IsOpen()) return;
        // kssChunk_ is reused, so it is cleared for each chunk to keep earlier bytes out.
        kssChunk_.clear();
        AppendChunkToCapture(chunk, isTimeTag, state_.LastRxTime, kssChunk_);
        kss_.Append(
            std::string_view(reinterpret_cast<const char*>(kssChunk_.data()), kssChunk_.size()));
      };
    }
    // Every record, short or long, updates the summary, the limit watch and the position tracker;
    // only long records become CSV rows.
    hooks.onRecord = [this](FrameKind kind, int count, const TelemetryRecord& record) {
      summary_.NoteRecord(record.RxTime);
      limits_.NoteRecord(kind, count, record);
      atPosition_.Offer(kind, count, record);
      if (kind == FrameKind::Long && csv_.IsOpen()) {
        if (parallel_) {
          parallel_->AddCsvRow(record);
        } else {
          csvLine_.clear();
          AppendCsvRecordLine(csvLine_, record.RxTime, record.Values, decimalMark_);
          csv_.Append(csvLine_);
        }
      }
    };
    return hooks;
  }

  bool LoadBatch() {
    BatchSession session(state_, Hooks(), options_.inputFormat);
    session.Start(options_.captures);
    std::optional<ProgressMeter> progress;
    // The total counts only regular files, so input from pipes adds nothing to it.
    const std::uint64_t total = BatchBytes();
    if (ShouldShowProgress(messages_, options_.quiet, total)) progress.emplace(messages_, total);
    // bytesBefore keeps the progress line cumulative across captures: after a 1000-byte capture,
    // reading 200 bytes of the next shows 1200.
    std::uint64_t bytesBefore = 0;
    while (session.NextCapture()) {
      if (archiveFeed_.IsOpen()) archiveFeed_.StartCapture(session.CurrentPath());
      while (session.Step()) {
        if (progress) progress->Update(bytesBefore + session.CurrentLoad().BytesRead());
      }
      const LoadOutcome outcome = session.FinishCapture();
      bytesBefore += outcome.bytesRead;
      // The progress line is cleared before FinishLoad prints, so messages do not mix with it.
      if (progress) progress->Clear();
      FinishLoad(outcome);
    }
    return session.AllLoaded();
  }

  // The archived frames of the range, loaded as a capture holding them.
  bool LoadArchiveRange() {
    // The shared state is started as a batch, then the whole range is loaded as one file through
    // the same hooks.
    StartBatch(state_);
    const LoadOutcome outcome = quorvane::LoadArchiveRange(
        state_, *readArchive_, {options_.archiveFrom, options_.archiveTo},
        DisplayArchiveName(options_.archive), Hooks());
    FinishLoad(outcome);
    return outcome.ok();
  }

  void FinishLoad(const LoadOutcome& outcome) {
    summary_.AddFile(outcome);
    if (outcome.counters.oversizedChunks > 0) Message(DescribeOversizedChunks(outcome));
    // The window shows the record at the scroll position after every file, also after one
    // that stopped the batch, so the screen never lags behind the tables.
    screen_.ShowRecords(
        RecordCount(state_, FrameKind::Short) > 0 ? &atPosition_.ShortRecord() : nullptr,
        RecordCount(state_, FrameKind::Long) > 0 ? &atPosition_.LongRecord() : nullptr,
        decimalMark_);
    if (!outcome.ok()) Message(DescribeLoadFailure(outcome));
  }

  // The sizes of the captures that are regular files: what the progress line counts towards.
  std::uint64_t BatchBytes() const {
    std::uint64_t total = 0;
    for (const std::string& path : options_.captures) {
      struct stat info {};
      const int result =
          path == kStandardInputName ? ::fstat(STDIN_FILENO, &info) : ::stat(path.c_str(), &info);
      if (result == 0 && S_ISREG(info.st_mode)) {
        total += static_cast<std::uint64_t>(info.st_size);
      }
    }
    return total;
  }

  // A report of a position past the last record would show a record the batch never held.
  bool ReportPositionExists() {
    if (options_.reportPath.empty()) return true;
    // The position is judged against the longer of the two tables: with 3 short and 5 long
    // records, --record 5 passes and --record 6 is refused.
    const int records =
        std::max(RecordCount(state_, FrameKind::Short), RecordCount(state_, FrameKind::Long));
    if (options_.reportPosition <= records) return true;
    Message("--record " + std::to_string(options_.reportPosition) +
            " is past the last record: the batch holds " + std::to_string(records) +
            (records == 1 ? " record" : " records") + " (" +
            std::to_string(RecordCount(state_, FrameKind::Short)) + " short, " +
            std::to_string(RecordCount(state_, FrameKind::Long)) +
            " long). No report was written.");
    return false;
  }

  bool WriteOutputs(bool writeReport) {
    // The pool is flushed first, so every queued row and line reaches its file before the file is
    // finished.
    if (parallel_) parallel_->Flush();
    bool written = true;
    // &= keeps going after a failure, so every output is still attempted and each failure is told.
    if (kss_.IsOpen()) written &= FinishStreamed(kss_, options_.toKssPath);
    if (dump_.IsOpen()) written &= FinishStreamed(dump_, options_.dumpPath);
    if (!options_.csvPath.empty()) {
      if (csv_.IsOpen()) {
        written &= FinishStreamed(csv_, options_.csvPath);
      } else {
        // With row limits in place, the CSV is built only now, from the records kept in the shared
        // state.
        written &= WriteWhole(options_.csvPath, BuildCsvTable(state_, decimalMark_));
      }
    }
    if (!options_.reportPath.empty() && writeReport) {
      written &= WriteWhole(options_.reportPath, BuildTelemetryReport(screen_.ReportLines()));
    }
    return written;
  }

  bool FinishStreamed(StreamedOutput& output, const std::string& path) {
    const WriteResult result = output.Finish();
    if (!result.ok) ReportWriteFailure(path, result.reason);
    return result.ok;
  }

  bool WriteWhole(const std::string& path, std::string_view bytes) {
    const WriteResult result = WriteWholeOutput(path, bytes, temporaries_);
    if (!result.ok) ReportWriteFailure(path, result.reason);
    return result.ok;
  }

  void ReportWriteFailure(const std::string& path, const std::string& reason) {
    Message("Cannot write \"" + path + "\": " + reason + ".");
  }

  void Message(const std::string& text) { PrintMessage(messages_, text); }

  const DecodeOptions& options_;
  const char decimalMark_;
  std::FILE* const messages_;
  TemporaryFileRegistry* const temporaries_;
  const bool streaming_;
  SharedState state_;
  RecordsAtPosition atPosition_;
  ScreenValues screen_;
  RunSummary summary_;
  StreamedOutput dump_;
  StreamedOutput csv_;
  StreamedOutput kss_;
  std::vector<std::uint8_t> kssChunk_;
  std::string csvLine_;  // one row at a time without a pool, its buffer kept from row to row
  ArchiveFeed archiveFeed_;
  LimitWatch limits_;
  // Set only in read mode; it is the archive the range is loaded from.
  std::unique_ptr<FrameArchive> readArchive_;
  // Declared after the outputs it writes to, so that it stops before they close.
  std::unique_ptr<ParallelOutputWriter> parallel_;
};

}  // namespace

int RunDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages,
              TemporaryFileRegistry* temporaries) {
  // The DecodeRun object lives only for this call.
  return DecodeRun(options, decimalMark, messages, temporaries).Run();
}

}  // namespace quorvane::cli
