#include "cli/decode_run.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "capture/capture_copy.h"
#include "capture/capture_loader.h"
#include "cli/live_decode_run.h"
#include "cli/output_target.h"
#include "cli/run_summary.h"
#include "cli/screen_values.h"
#include "commands/csv_table.h"
#include "commands/telemetry_report.h"
#include "telemetry/shared_state.h"

namespace quorvane::cli {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Whether two paths name the same file, an existing one through links too.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  const auto resolvedA = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto resolvedB = std::filesystem::weakly_canonical(b, error);
  return !error && resolvedA == resolvedB;
}

class DecodeRun {
 public:
  DecodeRun(const DecodeOptions& options, char decimalMark, std::FILE* messages)
      : options_(options),
        decimalMark_(decimalMark),
        messages_(messages),
        streaming_(options.maxRecords == 0),
        state_(options.maxRecords),
        atPosition_(options.reportPosition),
        summary_(options.captures.size()) {}

  int Run() {
    if (!CheckCaptureCopyPath()) return kExitUsage;
    if (!OpenStreamedOutputs()) return kExitIncomplete;
    const bool allLoaded = LoadBatch();
    const bool allWritten = WriteOutputs();
    std::fputs(summary_.Line().c_str(), messages_);
    return allLoaded && allWritten ? kExitLoaded : kExitIncomplete;
  }

 private:
  // The copy is written while the inputs are read, so it must not be one of them.
  bool CheckCaptureCopyPath() {
    if (options_.toKssPath.empty()) return true;
    for (const std::string& capture : options_.captures) {
      if (SameFile(options_.toKssPath, capture)) {
        Message("--to-kss \"" + options_.toKssPath + "\" would overwrite the input \"" + capture +
                "\".");
        return false;
      }
    }
    return true;
  }

  bool OpenStreamedOutputs() {
    if (!options_.toKssPath.empty()) {
      if (!OpenStreamed(kss_, options_.toKssPath)) return false;
      kss_.Append(std::string_view("\xC0", 1));
    }
    if (!options_.dumpPath.empty() && !OpenStreamed(dump_, options_.dumpPath)) return false;
    if (streaming_ && !options_.csvPath.empty()) {
      if (!OpenStreamed(csv_, options_.csvPath)) return false;
      csv_.Append(CsvHeaderLine());
    }
    return true;
  }

  bool OpenStreamed(StreamedOutput& output, const std::string& path) {
    const WriteResult opened = output.Open(path);
    if (!opened.ok) ReportWriteFailure(path, opened.reason);
    return opened.ok;
  }

  LoaderHooks Hooks() {
    LoaderHooks hooks;
    if (dump_.IsOpen()) {
      hooks.onDumpLine = [this](std::string_view line) {
        dump_.Append(line);
        dump_.Append(kLineEnd);
      };
    }
    if (kss_.IsOpen()) {
      hooks.onChunk = [this](std::span<const std::uint8_t> chunk, bool isTimeTag) {
        kssChunk_.clear();
        AppendChunkToCapture(chunk, isTimeTag, state_.LastRxTime, kssChunk_);
        kss_.Append(
            std::string_view(reinterpret_cast<const char*>(kssChunk_.data()), kssChunk_.size()));
      };
    }
    hooks.onRecord = [this](FrameKind kind, int count, const TelemetryRecord& record) {
      summary_.NoteRecord(record.RxTime);
      atPosition_.Offer(kind, count, record);
      if (kind == FrameKind::Long && csv_.IsOpen()) {
        csv_.Append(CsvRecordLine(record, decimalMark_));
      }
    };
    return hooks;
  }

  // One batch, as the window's open command runs it: the counters start at 0 once, the files
  // load in order, and the first file that does not load completely ends the batch.
  bool LoadBatch() {
    StartBatch(state_);
    const LoaderHooks hooks = Hooks();
    for (const std::string& path : options_.captures) {
      state_.InputPath = path;
      const LoadOutcome outcome = LoadCaptureFile(state_, path, hooks, options_.inputFormat);
      summary_.AddFile(outcome);
      // The window shows the record at the scroll position after every file, also after one
      // that stopped the batch, so the screen never lags behind the tables.
      screen_.ShowRecords(
          RecordCount(state_, FrameKind::Short) > 0 ? &atPosition_.ShortRecord() : nullptr,
          RecordCount(state_, FrameKind::Long) > 0 ? &atPosition_.LongRecord() : nullptr,
          decimalMark_);
      if (!outcome.ok()) {
        Message(DescribeLoadFailure(outcome));
        return false;
      }
    }
    return true;
  }

  bool WriteOutputs() {
    bool written = true;
    if (kss_.IsOpen()) written &= FinishStreamed(kss_, options_.toKssPath);
    if (dump_.IsOpen()) written &= FinishStreamed(dump_, options_.dumpPath);
    if (!options_.csvPath.empty()) {
      if (csv_.IsOpen()) {
        written &= FinishStreamed(csv_, options_.csvPath);
      } else {
        written &= WriteWhole(options_.csvPath, BuildCsvTable(state_, decimalMark_));
      }
    }
    if (!options_.reportPath.empty()) {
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
    const WriteResult result = WriteWholeOutput(path, bytes);
    if (!result.ok) ReportWriteFailure(path, result.reason);
    return result.ok;
  }

  void ReportWriteFailure(const std::string& path, const std::string& reason) {
    Message("Cannot write \"" + path + "\": " + reason + ".");
  }

  void Message(const std::string& text) {
    std::fputs(kProgramName.data(), messages_);
    std::fputs(": ", messages_);
    std::fputs(text.c_str(), messages_);
    std::fputc('\n', messages_);
  }

  const DecodeOptions& options_;
  const char decimalMark_;
  std::FILE* const messages_;
  const bool streaming_;
  SharedState state_;
  RecordsAtPosition atPosition_;
  ScreenValues screen_;
  RunSummary summary_;
  StreamedOutput dump_;
  StreamedOutput csv_;
  StreamedOutput kss_;
  std::vector<std::uint8_t> kssChunk_;
};

}  // namespace

int RunDecode(const DecodeOptions& options, char decimalMark, std::FILE* messages) {
  if (!options.tncHost.empty()) return RunLiveDecode(options, decimalMark, messages);
  return DecodeRun(options, decimalMark, messages).Run();
}

}  // namespace quorvane::cli
