/*
 * Checks the archive-series options, queries the archive and writes the result as a semicolon
 * table. CheckSeriesOptions has to run first, because it resolves the channel names into
 * options.seriesChannels, which RunSeries reads. RunSeries refuses colliding outputs, opens the
 * archive (for adding only when rebuilding summaries), rebuilds the summaries if asked, then
 * queries and writes the table with FormatSeriesTable in one piece. Each failure prints a message
 * and returns kExitIncomplete or kExitUsage.
 */
#include "cli/series_run.h"

#include "archive/archive_opening.h"
#include "capture/reception_time.h"
#include "cli/exit_status.h"
#include "cli/output_collision.h"
#include "cli/output_target.h"
#include "cli/program_message.h"
#include "formats/csv_table.h"
#include "telemetry/channel_names.h"
#include "telemetry/value_text.h"

namespace quorvane::cli {

std::optional<std::string> CheckSeriesOptions(DecodeOptions& options) {
  // With no names this is a rebuild-only run, which the checks below allow.
  const bool series = !options.seriesNames.empty();
  if (options.archive.empty()) return "--series, --points and --rebuild-summaries need --archive";
  if (!options.ReadsArchive()) {
    return "--series and --rebuild-summaries read the archive and take no capture or --tnc";
  }
  if (options.listPasses) return "--passes cannot be used with --series or --rebuild-summaries";
  // The range, the point count and --csv mean something only for a series.
  if (!series && (options.seriesPointsGiven || options.archiveFrom || options.archiveTo ||
                  !options.csvPath.empty())) {
    return "--points, --from, --to and --csv with --rebuild-summaries need --series";
  }
  if (!options.dumpPath.empty() || !options.reportPath.empty() || !options.toKssPath.empty()) {
    return "--series writes only --csv";
  }
  if (series && options.csvPath.empty()) return "--series needs --csv FILE";
  // Order is checked only when both ends are given; one open end is accepted.
  if (options.archiveFrom && options.archiveTo && *options.archiveFrom > *options.archiveTo) {
    return "--from is later than --to";
  }
  // The list is cleared so a repeated call does not duplicate channels. The first unknown name
  // returns at once, leaving the list filled only up to it.
  options.seriesChannels.clear();
  for (const std::string& name : options.seriesNames) {
    const std::optional<int> channel = FindChannelByName(name);
    if (!channel) return "--series: there is no channel named \"" + name + "\"";
    options.seriesChannels.push_back(*channel);
  }
  return std::nullopt;
}

std::string FormatSeriesTable(const SeriesRequest& request, const SeriesAnswer& answer,
                              char decimalMark) {
  std::string table = "start;end;";
  for (const int channel : request.channels) {
    const std::string name = ChannelName(channel);
    // Each channel adds four header fields, so two channels give "start;end;" plus eight fields.
    for (const char* figure : {" min", " max", " mean", " count"}) {
      AppendCsvField(table, name + figure);
      table += ';';
    }
  }
  table += kLineEnd;
  for (const SeriesRow& row : answer.rows) {
    table += FormatReceptionTime(row.start) + ";" + FormatReceptionTime(row.end) + ";";
    for (const SeriesFigures& figures : row.channels) {
      // A channel with no value in the row still writes its count. For one channel the row becomes
      // "S;E;;;;0;": three empty figures, then the count 0.
      if (figures.count > 0) {
        for (const double value : {figures.min, figures.max, figures.mean}) {
          table += FormatFixed2(value, decimalMark);
          table += ';';
        }
      } else {
        table += ";;;";
      }
      table += std::to_string(figures.count);
      table += ';';
    }
    table += kLineEnd;
  }
  return table;
}

int RunSeries(const DecodeOptions& options, char decimalMark, std::FILE* messages,
              TemporaryFileRegistry* temporaries) {
  // Collisions are checked before the archive is opened, so a refused run touches nothing.
  if (const auto collision = FindOutputCollision(options)) {
    PrintMessage(messages, "Refusing to write: " + *collision + ". Nothing was written.");
    return kExitUsage;
  }
  const std::string shown = DisplayArchiveName(options.archive);
  OpenedArchive opened = OpenFrameArchive(
      options.archive, options.rebuildSummaries ? ArchiveUse::Add : ArchiveUse::Read);
  if (!opened.archive) {
    PrintMessage(messages, opened.failure);
    return kExitIncomplete;
  }
  if (!opened.notice.empty()) PrintMessage(messages, opened.notice);
  FrameArchive& archive = *opened.archive;
  if (options.rebuildSummaries) {
    if (const ArchiveResult rebuilt = archive.RebuildSummaries(); !rebuilt.ok) {
      PrintMessage(messages,
                   "Cannot rebuild the summaries of \"" + shown + "\": " + rebuilt.reason + ".");
      return kExitIncomplete;
    }
    if (!options.quiet) PrintMessage(messages, "Summaries of \"" + shown + "\" rebuilt");
  }
  // A rebuild without --series ends here successfully.
  if (options.seriesChannels.empty()) return kExitLoaded;
  // Stale or missing summaries do not stop the query; the warning only tells that every frame of
  // the range gets decoded.
  if (!archive.SummariesCurrent() && !options.quiet) {
    PrintMessage(messages, "The summaries of \"" + shown +
                               "\" are missing or out of date: every frame of the range is "
                               "decoded (--rebuild-summaries makes them again).");
  }
  SeriesRequest request;
  request.channels = options.seriesChannels;
  request.range = {options.archiveFrom, options.archiveTo};
  request.maxBuckets = options.seriesPoints;
  request.framesAtMost = options.seriesPoints;
  const SeriesAnswer answer = QuerySeries(archive, request);
  if (!answer.ok) {
    PrintMessage(messages, "Cannot read the archive \"" + shown + "\": " + answer.reason + ".");
    return kExitIncomplete;
  }
  // The whole table is formatted in memory and handed over in a single write.
  const WriteResult written = WriteWholeOutput(
      options.csvPath, FormatSeriesTable(request, answer, decimalMark), temporaries);
  if (!written.ok) {
    PrintMessage(messages, "Cannot write \"" + options.csvPath + "\": " + written.reason + ".");
    return kExitIncomplete;
  }
  if (!options.quiet) {
    const std::size_t rows = answer.rows.size();
    // answer.perFrame tells whether the rows are single frames or buckets, and the message names
    // which.
    PrintMessage(messages, std::to_string(rows) + (rows == 1 ? " row" : " rows") + " of " +
                               (answer.perFrame ? "single frames" : "buckets") + " from " +
                               std::to_string(answer.frames) + " frames of \"" + shown + "\"");
  }
  return kExitLoaded;
}

}  // namespace quorvane::cli
