/*
 * Runs one live reception from start to end. It checks the outputs for collisions, loads the
 * limits, starts the optional archive writer, opens the dump, CSV and alarms outputs, connects to
 * the TNC and creates the recording. It then loops, receiving until the stop descriptor, the
 * deadline or a recording failure ends it. Bytes from the socket go into a LiveFeed, whose hooks
 * send each record to the summary, the limits and the CSV, dump lines to the dump, and chunks to
 * the archive writer. At the end the outputs and alarms are finished, then the archive, then the
 * summary is written.
 */
#include "cli/live_decode_run.h"

#include <poll.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "archive/archive_feed.h"
#include "archive/live_archive_writer.h"
#include "capture/capture_recording.h"
#include "capture/live_feed.h"
#include "capture/reception_status.h"
#include "cli/exit_status.h"
#include "cli/limit_watch.h"
#include "cli/output_collision.h"
#include "cli/output_target.h"
#include "cli/program_message.h"
#include "cli/run_summary.h"
#include "cli/stop_signals.h"
#include "cli/tnc_connection.h"
#include "formats/csv_table.h"

namespace quorvane::cli {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Reads per wake-up before the stop request and the deadline are looked at again, so a flood
// cannot hold the run past its end.
constexpr int kReadsPerWakeUp = 16;
// The size of block_, the member buffer that every Read fills and reuses.
constexpr std::size_t kReadBlock = 64 * 1024;

class LiveDecodeRun {
 public:
  LiveDecodeRun(const DecodeOptions& options, char decimalMark, std::FILE* messages,
                const LiveRunControls& controls)
      : options_(options),
        decimalMark_(decimalMark),
        messages_(messages),
        controls_(controls),
        state_(0),
        summary_(0) {
    // A duration of zero or less leaves deadline_ empty, so only the stop descriptor or a
    // recording failure ends the run.
    if (options.durationSeconds > 0) {
      deadline_ = SteadyClock::now() + std::chrono::seconds(options.durationSeconds);
    }
  }

  int Run() {
    if (const auto collision = FindOutputCollision(options_)) {
      Message("Refusing to write: " + *collision + ". Nothing was written.");
      return kExitUsage;
    }
    // Limits are loaded before any output is opened, so a refused limits file leaves nothing
    // written.
    if (!limits_.Load(options_.limitsPath, decimalMark_, messages_)) return kExitUsage;
    limits_.TellEachChange();
    if (!options_.archive.empty()) {
      // Opened on the writer's own thread: an archive that is locked, refused or down is said
      // there, and the pass is received and recorded all the same.
      archive_ = std::make_unique<LiveArchiveWriter>(
          options_.archive, ChooseStationName(options_.station, RunningProgramConfigPlaces()),
          Address(), [this](const std::string& text) { Message(text); }, controls_.archiveLimits);
    }
    if (!OpenOutputs()) return kExitIncomplete;
    if (!limits_.OpenAlarms(options_.alarmsPath, controls_.temporaries, OutputPacing::NeverWait)) {
      return kExitIncomplete;
    }
    std::string reason;
    Message(ConnectingText(options_.tncHost, options_.tncPort));
    if (!connection_.Connect(options_.tncHost, options_.tncPort, controls_.connectTimeout,
                             controls_.stopFd, reason)) {
      Message("cannot connect to " + Address() + ": " + reason);
      return kExitIncomplete;
    }
    // The recording is created only after the first connection succeeds, so a TNC that cannot be
    // reached ends the run before any recording exists.
    if (!CreateRecording()) return kExitIncomplete;
    StartBatch(state_);
    // Hooks() is read once, here, after the outputs were opened, so a dump that did not open gets
    // no dump hook.
    LiveFeed feed(state_, recording_, Hooks(), controls_.clock);
    Message(ReceivingText(options_.tncHost, options_.tncPort, 0));

    const bool recorded = Receive(feed);
    if (!recorded) Message(DescribeRecordingFailure(recording_));
    const bool written = FinishOutputs();
    const bool archived = FinishArchive();
    WriteSummary(feed);
    // With recording and archive fine but an output failed, the status is kExitIncomplete (1), and
    // ExitStatus leaves it. With everything fine and one red alarm, it becomes kExitRed.
    return limits_.ExitStatus(recorded && written && archived ? kExitLoaded : kExitIncomplete);
  }

 private:
  std::string Address() const { return options_.tncHost + ":" + std::to_string(options_.tncPort); }

  bool CreateRecording() {
    const bool created = options_.recordCapturePath.empty()
                             ? recording_.CreateInFolder("", controls_.clock())
                             : recording_.CreateFile(options_.recordCapturePath);
    if (!created) Message(DescribeRecordingFailure(recording_));
    return created;
  }

  // Returns false when the recording failed, true when the run was stopped or its time is up.
  bool Receive(LiveFeed& feed) {
    // When retryAt is set, the link is down and a reconnect is due at that time; when it is empty,
    // the link is up and being read.
    std::optional<SteadyClock::time_point> retryAt;
    while (true) {
      const bool waitingToRetry = retryAt.has_value();
      auto wakeAt = deadline_;
      // The wake time is the earlier of deadline and retry time. For example, with the deadline 3
      // s away and the retry 5 s away, poll wakes in 3 s and the deadline check ends the run.
      if (waitingToRetry && (!wakeAt || *retryAt < *wakeAt)) wakeAt = retryAt;
      // While waiting to retry, -1 is passed so that poll watches only the stop descriptor.
      if (WaitForStopOrBytes(waitingToRetry ? -1 : connection_.fd(), wakeAt)) return true;
      if (deadline_ && SteadyClock::now() >= *deadline_) return true;
      if (waitingToRetry) {
        // A wake before the retry time loops back and waits for the time that is left.
        if (SteadyClock::now() < *retryAt) continue;
        retryAt.reset();
        // A failed reconnect schedules the next try one retry delay later, for as long as the run
        // lasts.
        if (!Reconnect(feed)) retryAt = SteadyClock::now() + controls_.retryDelay;
        continue;
      }
      if (!ReadArrived(feed)) {
        // A recording failure ends the run with false. A closed link is only counted as lost and
        // is retried.
        if (feed.RecordingFailed()) return false;
        feed.ConnectionLost();
        connection_.Close();
        Message(ConnectionLostText(RetrySeconds()));
        retryAt = SteadyClock::now() + controls_.retryDelay;
      }
    }
  }

  // True when the stop descriptor became readable.
  bool WaitForStopOrBytes(int socketFd, std::optional<SteadyClock::time_point> wakeAt) {
    // If stopFd is -1, the first entry is skipped by poll as well.
    std::array<pollfd, 2> watched{pollfd{controls_.stopFd, POLLIN, 0}, pollfd{socketFd, POLLIN, 0}};
    int timeoutMs = -1;
    if (wakeAt) {
      // Rounding up keeps poll from waking just before wakeAt and looping. A time already past
      // gives 0, an immediate return.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - SteadyClock::now());
      timeoutMs = static_cast<int>(std::max<long long>(0, left.count()));
    }
    // A negative descriptor is skipped by poll.
    if (::poll(watched.data(), watched.size(), timeoutMs) < 0) return false;
    // Only the stop descriptor decides the result. Socket bytes, a timeout or a failed poll all
    // return false, and Receive sorts them out with its own checks.
    return (watched[0].revents & POLLIN) != 0;
  }

  bool Reconnect(LiveFeed& feed) {
    std::string reason;
    Message(ConnectingText(options_.tncHost, options_.tncPort));
    if (!connection_.Connect(options_.tncHost, options_.tncPort, controls_.connectTimeout,
                             controls_.stopFd, reason)) {
      Message("cannot connect to " + Address() + ": " + reason);
      Message(ConnectionLostText(RetrySeconds()));
      return false;
    }
    Message(ReceivingText(options_.tncHost, options_.tncPort, feed.FramesReceived()));
    return true;
  }

  // Feeds what has arrived; false when the link closed or the recording failed.
  bool ReadArrived(LiveFeed& feed) {
    // At most 16 reads of 64 KiB, that is 1 MiB, are taken before the stop and the deadline are
    // looked at again.
    for (int read = 0; read < kReadsPerWakeUp; ++read) {
      std::size_t count = 0;
      std::string reason;
      const auto result = connection_.Read(block_, count, reason);
      // NothingYet ends this wake-up with true, because the link is still up.
      if (result == TncConnection::ReadResult::NothingYet) break;
      if (result == TncConnection::ReadResult::Closed) return false;
      feed.Feed(std::span<const std::uint8_t>(block_.data(), count));
      // Flushing after each block hands the frames to pipe readers at once; the outputs were
      // opened with NeverWait.
      dump_.Flush();
      csv_.Flush();
      limits_.Flush();
      if (feed.RecordingFailed()) return false;
    }
    return true;
  }

  // True when every frame received is in the archive (or none was asked for).
  bool FinishArchive() {
    if (!archive_) return true;
    const LiveArchiveOutcome outcome = archive_->Finish(controls_.archiveEndWait);
    summary_.NoteArchive(", " + ArchiveCountsText(outcome.added, outcome.alreadyThere));
    // Frames not archived are told with the recording's path, and that message replaces the "could
    // not be opened" one. Either case makes the run incomplete.
    if (outcome.notArchived.frames > 0) {
      Message(NotArchivedText(outcome.notArchived, options_.archive, recording_.path()));
    } else if (!outcome.opened) {
      Message("The archive \"" + DisplayArchiveName(options_.archive) +
              "\" could not be opened during the run.");
    }
    return outcome.opened && outcome.notArchived.frames == 0;
  }

  int RetrySeconds() const {
    // Rounded up for the message: a delay of 1500 ms is told as 2 seconds.
    return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(controls_.retryDelay).count());
  }

  bool OpenOutputs() {
    if (!options_.dumpPath.empty() && !Open(dump_, options_.dumpPath)) return false;
    if (!options_.csvPath.empty()) {
      if (!Open(csv_, options_.csvPath)) return false;
      // The header is flushed at once, so a reader has it before the first frame arrives.
      csv_.Append(CsvHeaderLine());
      csv_.Flush();
    }
    return true;
  }

  bool Open(StreamedOutput& output, const std::string& path) {
    const WriteResult opened = output.Open(path, controls_.temporaries, OutputPacing::NeverWait);
    if (!opened.ok) Message("Cannot write \"" + path + "\": " + opened.reason + ".");
    return opened.ok;
  }

  bool FinishOutputs() {
    // One second for every output together: the run ends in time however many readers stall.
    const auto drainUntil = SteadyClock::now() + std::chrono::seconds(1);
    bool written = true;
    // Dump and CSV share drainUntil, and an output that was never opened is skipped rather than
    // counted as a failure.
    for (auto [output, path] :
         {std::pair{&dump_, &options_.dumpPath}, {&csv_, &options_.csvPath}}) {
      if (!output->IsOpen()) continue;
      const WriteResult result = output->Finish(drainUntil);
      if (!result.ok) Message("Cannot write \"" + *path + "\": " + result.reason + ".");
      // The loop goes on after a failure, so every output that failed gets its own message.
      written &= result.ok;
    }
    // The alarms are finished even when an output failed, because the call is the left operand of
    // &&.
    return limits_.Finish(drainUntil) && written;
  }

  LoaderHooks Hooks() {
    LoaderHooks hooks;
    if (dump_.IsOpen()) {
      hooks.onDumpLine = [this](std::string_view line) { dump_.AppendLine(line); };
    }
    if (archive_) {
      hooks.onChunk = [this](std::span<const std::uint8_t> chunk, bool isTimeTag) {
        // Each chunk goes to the archive with the shared state's latest reception time.
        archive_->AcceptChunk(chunk, isTimeTag, state_.LastRxTime);
      };
    }
    hooks.onRecord = [this](FrameKind kind, int count, const TelemetryRecord& record) {
      summary_.NoteRecord(record.RxTime);
      limits_.NoteRecord(kind, count, record);
      // Every record goes to the summary and the limits, but only long frames become CSV rows.
      if (kind == FrameKind::Long && csv_.IsOpen()) {
        csv_.Append(CsvRecordLine(record, decimalMark_));
      }
    };
    return hooks;
  }

  void WriteSummary(const LiveFeed& feed) {
    LoadOutcome totals;
    totals.counters = feed.counters();
    // Only the counters are filled; the summary treats the whole live run as one file.
    summary_.AddFile(totals);
    summary_.NoteAlarms(limits_.SummaryText());
    Message("received " + std::to_string(feed.FramesReceived()) + " frames from " + Address() +
            ", " + std::to_string(feed.TimeTagsAdded()) + " time tags added" + summary_.Totals() +
            ", recorded in \"" + recording_.path() + "\"");
  }

  void Message(const std::string& text) { PrintMessage(messages_, text); }

  const DecodeOptions& options_;
  const char decimalMark_;
  std::FILE* const messages_;
  const LiveRunControls& controls_;
  std::optional<SteadyClock::time_point> deadline_;
  SharedState state_;
  RunSummary summary_;
  TncConnection connection_;
  CaptureRecording recording_;
  StreamedOutput dump_;
  StreamedOutput csv_;
  std::unique_ptr<LiveArchiveWriter> archive_;
  LimitWatch limits_;
  std::array<std::uint8_t, kReadBlock> block_{};
};

}  // namespace

int RunLiveDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages,
                  const LiveRunControls& controls) {
  // The run object is a temporary that lives for the whole of Run.
  return LiveDecodeRun(options, decimalMark, messages, controls).Run();
}

int RunLiveDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages,
                  TemporaryFileRegistry* temporaries) {
  // stopSignals lives until the run returns, so its descriptor stays valid for every poll.
  const StopSignals stopSignals;
  LiveRunControls controls;
  controls.stopFd = stopSignals.fd();
  controls.temporaries = temporaries;
  return RunLiveDecode(options, decimalMark, messages, controls);
}

}  // namespace quorvane::cli
