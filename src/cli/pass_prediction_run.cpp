/*
 * Predicts the passes of one satellite over a ground station and prints them as text and, with
 * --csv, as a table. ChooseSetup merges the command line with conf.ini, ChooseSetupElementSet
 * picks the element set from the TLE file, and RunPassPrediction then propagates it over the
 * requested span. When an archive is given, the frames received inside each pass are counted in as
 * well. Bad settings end the run with kExitUsage before anything is written, while unreadable data
 * or a failed model gives kExitIncomplete.
 */
#include "cli/pass_prediction_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "archive/archive_opening.h"
#include "archive/pass_reception.h"
#include "capture/reception_time.h"
#include "cli/exit_status.h"
#include "cli/output_collision.h"
#include "cli/output_target.h"
#include "cli/program_message.h"
#include "cli/terminal_text.h"
#include "formats/config_file.h"
#include "formats/pass_settings.h"
#include "formats/pass_table.h"
#include "orbit/two_line_elements.h"

namespace quorvane::cli {
namespace {

using orbit::ElementSet;

// Fixed-point text with `decimals` digits after the point: DecimalText(12.345, 1) gives "12.3" and
// DecimalText(512.0, 0) gives "512".
std::string DecimalText(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// What the run predicts for: the command line first, conf.ini for what it leaves unset.
struct PredictionSetup {
  std::string tlePath;
  // When unset, the TLE file must hold a single satellite, or ChooseSetupElementSet refuses it.
  std::optional<long> noradNumber;
  std::optional<orbit::GroundStation> place;
  // Zero means the horizon, unless the command line or conf.ini give another value.
  double minElevationDeg = 0;
};

// Settings that do not read stop the run; each is named by file and line.
std::optional<PredictionSetup> ChooseSetup(const DecodeOptions& options, const ConfigPlaces& places,
                                           std::FILE* messages) {
  PredictionSetup setup;
  const std::string configPath = ChooseConfigFile(places, "conf.ini");
  ConfigSettings config;
  // An empty path means no conf.ini was found: the settings stay empty and report no problems, so
  // only the command line supplies values.
  if (!configPath.empty()) config = ReadConfigFile(configPath);
  for (const ConfigSettings::Problem& problem : config.problems) {
    PrintMessage(messages, configPath + ":" + std::to_string(problem.lineNumber) + ": " +
                               problem.reason + ".");
  }
  // Every problem is printed before the run stops, so all bad lines are shown in one run.
  if (!config.problems.empty()) return std::nullopt;

  const PassSettings configured = PassSettingsOf(config, configPath);
  // Each setting is chosen on its own, with the command line value winning whenever it is set.
  setup.tlePath = options.tlePath.empty() ? configured.tlePath : options.tlePath;
  if (setup.tlePath.empty()) {
    PrintMessage(messages, "--predict needs a TLE file: --tle FILE or TLE in conf.ini.");
    return std::nullopt;
  }
  setup.noradNumber = options.noradNumber ? options.noradNumber : configured.noradNumber;
  setup.place = options.location ? options.location : configured.place;
  if (!setup.place) {
    PrintMessage(messages,
                 "--predict needs the station's place: --location LAT,LON[,ALT] or LATITUDE and "
                 "LONGITUDE in conf.ini" +
                     (configPath.empty() ? std::string() : " (" + configPath + ")") + ".");
    return std::nullopt;
  }
  // Precedence is --min-elevation first, then conf.ini, then 0.
  setup.minElevationDeg =
      options.minElevationDeg.value_or(configured.minElevationDeg.value_or(0.0));
  return setup;
}

// The set of the satellite asked for (the newest of its sets), or the only satellite of the file.
std::optional<ElementSet> ChooseSetupElementSet(const PredictionSetup& setup, std::FILE* messages) {
  const ElementSetChoice choice = ChooseElementSet(setup.tlePath, setup.noradNumber);
  // An unreadable file returns before the skipped sets are listed, since it has no sets to skip.
  if (choice.failure == ElementSetFailure::Unreadable) {
    PrintMessage(messages, choice.readFailure + ".");
    return std::nullopt;
  }
  // Sets that were skipped are reported even when another set was chosen.
  for (const std::string& skipped : choice.skipped) {
    PrintMessage(messages, skipped + "; the set is skipped.");
  }
  switch (choice.failure) {
    case ElementSetFailure::SeveralSatellites:
      PrintMessage(messages, "\"" + setup.tlePath +
                                 "\" holds several satellites: choose one with --norad or "
                                 "NORAD in conf.ini.");
      return std::nullopt;
    case ElementSetFailure::NoUsableSet: {
      const std::optional<long> number = setup.noradNumber;
      PrintMessage(messages, "\"" + setup.tlePath + "\" holds no usable element set" +
                                 (number ? " of satellite " + std::to_string(*number) : "") + ".");
      return std::nullopt;
    }
    // Any other outcome has a chosen set.
    default:
      break;
  }
  return choice.set;
}

std::string PlaceText(const orbit::GroundStation& place) {
  return DecimalText(place.latitudeDeg, 4) + "," + DecimalText(place.longitudeDeg, 4) + "," +
         DecimalText(place.altitudeM, 0) + " m";
}

void WarnOfAge(const ElementSet& set, double predictedUnixSeconds, std::FILE* messages) {
  // Positive days mean the set is older than the time it predicts. For example, an epoch 20 days
  // before gives 20.0, which is over the 14-day limit, so the warning reads "20.0 days old".
  // Exactly 14 days gives no warning.
  const double days = (predictedUnixSeconds - set.epochUnixSeconds) / 86400.0;
  if (std::fabs(days) <= kElementSetAgeWarningDays) return;
  const std::string epoch = PassTimeText(set.epochUnixSeconds);
  PrintMessage(messages, "Warning: the element set of " + SatelliteName(set) + " (epoch " + epoch +
                             ") is " + DecimalText(std::fabs(days), 1) +
                             (days > 0 ? " days old" : " days in the future") + " at " +
                             PassTimeText(predictedUnixSeconds) +
                             "; predictions grow less exact by the day: refresh the TLE file.");
}

}  // namespace

int RunPassPrediction(const DecodeOptions& options, char decimalMark, std::FILE* out,
                      std::FILE* messages, TemporaryFileRegistry* temporaries,
                      const ConfigPlaces& places, std::chrono::system_clock::time_point now) {
  const auto setup = ChooseSetup(options, places, messages);
  // Missing or unreadable settings count as a usage error, not as an incomplete run.
  if (!setup) return kExitUsage;
  {
    // The copy carries the TLE path that was actually chosen, which may come from conf.ini, so the
    // collision check sees the file that will be read.
    DecodeOptions checked = options;
    checked.tlePath = setup->tlePath;
    if (const auto collision = FindOutputCollision(checked)) {
      PrintMessage(messages, "Refusing to write: " + *collision + ". Nothing was written.");
      return kExitUsage;
    }
  }
  const auto set = ChooseSetupElementSet(*setup, messages);
  if (!set) return kExitIncomplete;

  // Without --from, the run starts at `now` truncated to whole seconds, and without --to it ends
  // kDefaultPredictionSpan later.
  const auto from =
      options.archiveFrom.value_or(std::chrono::time_point_cast<std::chrono::seconds>(now));
  const auto until = options.archiveTo.value_or(from + kDefaultPredictionSpan);
  orbit::PassSearchRequest request;
  request.fromUnixSeconds = static_cast<double>(from.time_since_epoch().count());
  request.untilUnixSeconds = static_cast<double>(until.time_since_epoch().count());
  request.maxPasses = options.predictCount;
  request.minElevationDeg = setup->minElevationDeg;
  orbit::Sgp4Propagator propagator(set->elements);
  const orbit::PassSearch search =
      orbit::PredictPasses(propagator, set->epochUnixSeconds, *setup->place, request);

  // The set's age at the predicted time farthest from its epoch, before it or after it.
  const double firstTime =
      search.passes.empty() ? request.fromUnixSeconds : search.passes.front().rise.unixSeconds;
  // With no passes, the ends of the requested span stand for the predicted times.
  const double lastTime =
      search.passes.empty() ? request.untilUnixSeconds : search.passes.back().set.unixSeconds;
  const double epoch = set->epochUnixSeconds;
  // Whichever end lies farther from the epoch is used. For example, with the epoch at day 0, the
  // first rise at day 3 and the last set at day 20, day 20 is chosen.
  WarnOfAge(*set, std::fabs(firstTime - epoch) > std::fabs(lastTime - epoch) ? firstTime : lastTime,
            messages);

  std::vector<PassFrames> frames;
  // The archive is opened only with --archive. `frames` is indexed by pass below (frames[i]), so
  // the text and table rely on one entry per pass.
  if (!options.archive.empty()) {
    const OpenedArchive opened = OpenFrameArchive(options.archive, ArchiveUse::Read);
    if (!opened.archive) {
      PrintMessage(messages, opened.failure);
      return kExitIncomplete;
    }
    if (!opened.notice.empty()) PrintMessage(messages, opened.notice);
    const ArchiveResult read = ReadPassFrames(*opened.archive, search.passes, frames);
    if (!read.ok) {
      PrintMessage(messages, "Cannot read the archive \"" + DisplayArchiveName(options.archive) +
                                 "\": " + read.reason + ".");
      return kExitIncomplete;
    }
  }
  const bool withFrames = !options.archive.empty();

  const std::string about = SatelliteName(*set) + " over " + PlaceText(*setup->place) + " above " +
                            DecimalText(setup->minElevationDeg, 1) + " degrees";
  const std::string span =
      PassTimeText(request.fromUnixSeconds) + " to " + PassTimeText(request.untilUnixSeconds);
  bool complete = true;
  // Only a failed model marks the run incomplete. A satellite that never rises, one that never
  // sets, or an empty search is reported, but the run still counts as loaded.
  switch (search.end) {
    case orbit::PassSearchEnd::NeverRises:
      PrintMessage(messages, SatelliteName(*set) + " never rises above the horizon at " +
                                 PlaceText(*setup->place) +
                                 ": its inclination keeps it too far from this latitude.");
      break;
    case orbit::PassSearchEnd::NeverSets:
      PrintMessage(messages, SatelliteName(*set) + " stays above " +
                                 DecimalText(setup->minElevationDeg, 1) + " degrees at " +
                                 PlaceText(*setup->place) + " from " + span + ": it never sets.");
      break;
    case orbit::PassSearchEnd::ModelFailed:
      PrintMessage(messages, "The orbit of " + SatelliteName(*set) + " ends at " +
                                 PassTimeText(search.errorUnixSeconds) + ": " +
                                 std::string(orbit::ModelErrorText(search.error)) + ".");
      complete = false;
      break;
    case orbit::PassSearchEnd::Searched:
      if (search.passes.empty()) {
        PrintMessage(messages, SatelliteName(*set) + " does not rise above " +
                                   DecimalText(setup->minElevationDeg, 1) + " degrees at " +
                                   PlaceText(*setup->place) + " from " + span + ".");
      }
      break;
  }

  std::string text;
  // The text header is printed only when there is at least one pass, so an empty search prints
  // nothing to `out`.
  if (!search.passes.empty()) text = PassTextHeader(withFrames) + "\n";
  for (std::size_t i = 0; i < search.passes.size(); ++i) {
    text +=
        TerminalSafeText(PassTextLine(search.passes[i], withFrames ? &frames[i] : nullptr)) + "\n";
  }
  std::fputs(text.c_str(), out);
  // A failed standard output does not stop the CSV table from being written; both failures only
  // decide the exit status.
  const bool printed = std::fflush(out) == 0 && !std::ferror(out);

  bool written = true;
  if (!options.csvPath.empty()) {
    // The table always starts with its header, so --csv yields a file even when there are no
    // passes.
    std::string table = PassTableHeader(withFrames);
    for (std::size_t i = 0; i < search.passes.size(); ++i) {
      table += PassTableLine(search.passes[i], withFrames ? &frames[i] : nullptr, decimalMark);
    }
    // A path of "-" sends the table to standard output.
    const WriteResult result = WriteWholeOutput(options.csvPath, table, temporaries);
    if (!result.ok) {
      PrintMessage(messages, "Cannot write \"" + options.csvPath + "\": " + result.reason + ".");
      written = false;
    }
  }
  if (!options.quiet) {
    const std::size_t count = search.passes.size();
    PrintMessage(messages, std::to_string(count) + (count == 1 ? " pass of " : " passes of ") +
                               about + " from " + span);
  }
  // The run counts as loaded only when the model did not fail, the text reached `out` and any
  // --csv was written.
  return complete && printed && written ? kExitLoaded : kExitIncomplete;
}

}  // namespace quorvane::cli
