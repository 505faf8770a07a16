/*
 * Turns the decoder's command line into DecodeOptions, a help, version or channel-list request, or
 * a usage error. ParseCommandLine reads the words in order. Words that are not options, and every
 * word after "--", are captures. Options that take a value accept it after "=" or as the next
 * word, and each value is checked at once by its own parser. Once all words are read, the cross
 * checks run in a fixed order: predict, archive, alarms, record position, live. A predict run
 * returns before the later checks, and some checks also change maxRecords.
 */
#include "cli/decode_options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "archive/archive_opening.h"
#include "capture/frame_line.h"
#include "cli/series_run.h"
#include "formats/same_file.h"
#include "formats/station_name.h"
#include "telemetry/shared_state.h"

namespace quorvane::cli {
namespace {

// A whole decimal number within [low, high], nothing else around it.
std::optional<int> ParseInteger(std::string_view text, int low, int high) {
  int value = 0;
  // from_chars takes no leading '+' and no spaces, and the end check turns trailing text down:
  // "12x" stops at 'x' and gives nullopt. A number past int's range fails with an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Splits "--name=value" so that both "--csv out.csv" and "--csv=out.csv" are accepted.
struct OptionWord {
  std::string_view name;
  // Present even when empty: "--csv=" gives an empty value, which is later refused as a missing
  // one.
  std::optional<std::string_view> inlineValue;
};

OptionWord SplitOptionWord(std::string_view word) {
  // Only words starting with "--" are split, and only at the first '=', so "--csv=a=b" gives the
  // value "a=b".
  if (word.starts_with("--")) {
    const auto equals = word.find('=');
    if (equals != std::string_view::npos) {
      return {word.substr(0, equals), word.substr(equals + 1)};
    }
  }
  return {word, std::nullopt};
}

// "HOST:PORT", "[v6 address]:PORT" or "v6:address:PORT"; the port after the last colon.
bool ParseTncAddress(std::string_view text, DecodeOptions& options) {
  // The port follows the last colon, so every colon of a bare v6 address stays in the host. A text
  // without a colon, or starting with one (":8001"), has no host.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view host = text.substr(0, colon);
  // "[::1]:8001" gives the host "::1"; "[]" is longer than nothing but not than 2, so it is kept
  // as it is.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  // An empty port, as in "host:", fails to parse.
  const auto port = ParseInteger(text.substr(colon + 1), 1, 65535);
  if (!port) return false;
  options.tncHost = std::string(host);
  options.tncPort = *port;
  return true;
}

// A report position must lie within the tables: up to the limit, or anywhere without one.
std::string RecordRangeText(int maxRecords) {
  // A maxRecords of 0 means tables have no limit.
  if (maxRecords == 0) return "--record takes a position of 1 or more, not ";
  return "--record takes a position from 1 to " + std::to_string(maxRecords) + ", not ";
}

// "YYYY-MM-DD HH:MM:SS", or a day alone: its first second for --from, its last for --to.
std::optional<std::chrono::sys_seconds> ParseRangeTime(std::string_view text, bool rangeEnd) {
  // Ten characters are taken as a day alone. For --to it becomes that day's midnight plus one day
  // less one second, its 23:59:59. Any other length is parsed as a full time.
  if (text.size() == 10) {
    const auto midnight = ParseReceptionTime(std::string(text) + " 00:00:00");
    if (!midnight || !rangeEnd) return midnight;
    return *midnight + std::chrono::days(1) - std::chrono::seconds(1);
  }
  return ParseReceptionTime(text);
}

// "LAT,LON" or "LAT,LON,ALT": degrees and metres, "." as the decimal mark.
std::optional<orbit::GroundStation> ParseLocation(std::string_view text) {
  std::vector<double> values;
  // At most four parts are read. A fourth one makes the count check below fail, and anything after
  // it is never looked at.
  while (values.size() < 4) {
    const auto comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    // from_chars takes no '+', so one in front of a part is dropped first.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(part.data(), part.data() + part.size(), value, std::chars_format::fixed);
    // An empty part, as in "10,,20" or a trailing comma, fails the whole location.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
      return std::nullopt;
    }
    values.push_back(value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (values.size() < 2 || values.size() > 3) return std::nullopt;
  // Without a third part the altitude is 0.
  const orbit::GroundStation place{values[0], values[1], values.size() == 3 ? values[2] : 0.0};
  // The checks are negated comparisons, so a NaN fails them too.
  if (!(std::fabs(place.latitudeDeg) <= 90.0) || !(std::fabs(place.longitudeDeg) <= 180.0) ||
      !(place.altitudeM >= -500.0 && place.altitudeM <= 9000.0)) {
    return std::nullopt;
  }
  return place;
}

// --predict reads a TLE file and, with --archive, the archive's frames; it writes only --csv.
std::optional<UsageError> CheckPredictOptions(const DecodeOptions& options) {
  // Any orbit option without --predict is a usage error.
  const bool orbitOptions = !options.tlePath.empty() || options.noradNumber || options.location ||
                            options.minElevationDeg;
  if (!options.predict) {
    if (orbitOptions)
      return UsageError{"--tle, --norad, --location and --min-elevation need --predict"};
    return std::nullopt;
  }
  // The checks run in this order and the first one met is the error reported.
  if (!options.captures.empty() || !options.tncHost.empty()) {
    return UsageError{"--predict takes no capture and no --tnc"};
  }
  if (!options.dumpPath.empty() || !options.reportPath.empty() || !options.toKssPath.empty() ||
      !options.seriesNames.empty() || options.listPasses || options.rebuildSummaries ||
      !options.limitsPath.empty()) {
    return UsageError{"--predict writes only --csv"};
  }
  // The order of the ends is checked only when both are given.
  if (options.archiveFrom && options.archiveTo && *options.archiveFrom > *options.archiveTo) {
    return UsageError{"--from is later than --to"};
  }
  return std::nullopt;
}

// What --archive does depends on what else is given: captures or --tnc add, --from/--to read a
// range, --passes lists.
std::optional<UsageError> CheckArchiveOptions(DecodeOptions& options) {
  // Series and summary rebuilds are checked by CheckSeriesOptions alone, before any archive check
  // below.
  if (!options.seriesNames.empty() || options.seriesPointsGiven || options.rebuildSummaries) {
    if (auto error = CheckSeriesOptions(options)) return UsageError{*error};
    return std::nullopt;
  }
  const bool range = options.archiveFrom || options.archiveTo;
  // Without an archive, the options that only act on one are refused.
  if (options.archive.empty()) {
    if (range || options.listPasses) return UsageError{"--from, --to and --passes need --archive"};
    if (!options.station.empty()) return UsageError{"--station needs --archive"};
    return std::nullopt;
  }
  // When the run does not read the archive, a range or --passes is refused and the run only adds.
  if (!options.ReadsArchive()) {
    if (range || options.listPasses) {
      return UsageError{"--from, --to and --passes read the archive and take no capture or --tnc"};
    }
    // The archive keeps every frame: tables are not cut at the window's limit unless asked.
    if (!options.maxRecordsGiven) options.maxRecords = 0;
    return std::nullopt;
  }
  // --passes stands alone: it prints its lines and takes neither a range nor an output file.
  if (options.listPasses) {
    if (range || !options.csvPath.empty() || !options.dumpPath.empty() ||
        !options.reportPath.empty() || !options.toKssPath.empty()) {
      return UsageError{"--passes takes no range and no output"};
    }
    return std::nullopt;
  }
  // Reading the archive needs at least one end of a range.
  if (!range) return UsageError{"--archive needs captures, --tnc, --from/--to or --passes"};
  if (options.archiveFrom && options.archiveTo && *options.archiveFrom > *options.archiveTo) {
    return UsageError{"--from is later than --to"};
  }
  // A range is read whole, as adding to the archive keeps every frame, unless asked otherwise.
  if (!options.maxRecordsGiven) options.maxRecords = 0;
  return std::nullopt;
}

// The options of a live reception and the ones it cannot take.
std::optional<UsageError> CheckLiveOptions(DecodeOptions& options) {
  // Without --tnc the live-only options are refused. A given --duration is never 0, since its
  // parser takes 1 or more.
  if (options.tncHost.empty()) {
    if (!options.recordCapturePath.empty()) return UsageError{"--record-capture needs --tnc"};
    if (options.durationSeconds != 0) return UsageError{"--duration needs --tnc"};
    return std::nullopt;
  }
  if (!options.reportPath.empty()) return UsageError{"--report cannot be used with --tnc"};
  if (!options.toKssPath.empty()) {
    return UsageError{"--to-kss cannot be used with --tnc; --record-capture keeps the reception"};
  }
  if (!options.captures.empty()) return UsageError{"--tnc takes no capture files"};
  // A replaced output would take the recording's place when the run ends.
  for (const auto& [name, path] : {std::pair{"--csv", &options.csvPath},
                                   {"--dump", &options.dumpPath},
                                   {"--alarms", &options.alarmsPath}}) {
    // Checked only when a recording path was given.
    if (!options.recordCapturePath.empty() && SameFile(*path, options.recordCapturePath)) {
      return UsageError{std::string("--record-capture and ") + name + " name the same file"};
    }
  }
  // Live tables grow without a limit: rows are streamed as frames arrive.
  options.maxRecords = 0;
  return std::nullopt;
}

}  // namespace

// Built at each call, since the default archive path is joined into the text; the version is a
// literal joined at build time.
std::string UsageText() {
  return "usage: quorvane-decode [OPTIONS] CAPTURE...\n"
         "  --csv FILE       the long-frame table, byte for byte what the window's \"Write CSV "
         "File\" writes after the same batch\n"
         "  --report FILE    the telemetry report of one record position, byte for byte what "
         "\"Write TLM File\" writes with that position on screen after the batch\n"
         "  --record N       position for --report, 1..1000 (default 1), up to the --max-records "
         "limit, any with 0\n"
         "  --dump FILE      the frame dump: the lines of the \"debug\" tab, each ended by CR LF\n"
         "  --max-records N  records per table, default 1000 as in the window; 0 = no limit: "
         "rows are written as frames are decoded and memory stays flat however large the input\n"
         "  --input FORMAT   auto (default), kiss, satnogs (SatNOGS DB export) or hex (one frame "
         "per line)\n"
         "  --to-kss FILE    whatever was loaded, written as a KISS capture with text time tags\n"
         "  --threads N      threads that decode and format, 1..64 (default: one per core); the "
         "output is the same for every N\n"
         "  --quiet          no progress line and no summary; errors, and why a run did not end "
         "with 0, are still reported\n"
         "  --archive DB     with captures or --tnc: their frames are also added to the mission "
         "archive DB (an SQLite file, or a postgresql:// URI); tables then have no limit unless "
         "--max-records is given\n"
         "  --station NAME   the receiving station kept with the frames (default: the host name)\n"
         "  --default-archive  --archive with " +
         DefaultArchivePath() +
         "\n"
         "  --archive DB --from TIME --to TIME   the archived frames of that range (UTC "
         "YYYY-MM-DD or \"YYYY-MM-DD HH:MM:SS\", both ends included, either may be left out) "
         "are the batch, as a capture holding them would be; tables have no limit unless "
         "--max-records is given\n"
         "  --archive DB --passes   one line per pass: start, end, frames, records, stations\n"
         "  --limits FILE    checks every record against the limits file (its active set); exit "
         "status 3 when a channel entered a red state\n"
         "  --alarms FILE    the state changes found with --limits, as CSV: "
         "record;time;channel;value;previous;state\n"
         "  --list-channels  one line per channel: its name, unit and catalogue index, "
         "separated by tabs\n"
         "  --archive DB --series CHANNEL [--series CHANNEL]... [--from T] [--to T] [--points N] "
         "--csv FILE   min, max, mean and count of channels (named as \"long:Battery "
         "Voltage\") per time bucket, at most N rows (default 1000); one row per frame when the "
         "range holds no more than N\n"
         "  --archive DB --rebuild-summaries   the archive's summaries made again from its "
         "frames\n"
         "  -h/--help, --version (prints \"quorvane-decode " QUORVANE_VERSION
         "\")\n"
         "FILE \"-\" is standard output, CAPTURE \"-\" standard input. The captures form one "
         "batch, loaded in the order given.\n"
         "An output may not be a capture of the batch, nor the same file as another output (at "
         "most one output may be \"-\"); devices such as /dev/null are written in place.\n"
         "Exit status: 0 all loaded and written; 1 a capture did not load completely, an output "
         "could not be written, or --record is past the last record (no report is written); 2 "
         "usage error or an output that would overwrite an input (nothing is written); 3 a channel "
         "entered a red state (--limits only, when it would have been 0); 128+N "
         "ended by signal N (SIGINT, SIGTERM, SIGHUP, SIGPIPE), unfinished outputs removed.\n"
         "\n"
         "usage: quorvane-decode --tnc HOST:PORT [--record-capture FILE] [--csv FILE] "
         "[--dump FILE] [--duration SECONDS] [--limits FILE [--alarms FILE]]\n"
         "  receives frames from a TNC's KISS TCP server (Dire Wolf: port 8001) until SIGINT, "
         "SIGTERM or the end of --duration, with tables without a limit; CSV rows and dump lines "
         "are written as frames arrive, and the link is retried every 5 s when it drops; with "
         "--limits each state change is also told on standard error as it happens\n"
         "  --record-capture FILE  the recording of the received frames (never replaced), "
         "default rx-YYYYMMDD-HHMMSS.kss (UTC start) in the current folder\n"
         "\n"
         "usage: quorvane-decode --predict [N] [--tle FILE] [--norad N] [--location LAT,LON[,ALT]] "
         "[--min-elevation DEG] [--from TIME] [--to TIME] [--csv FILE] [--archive DB]\n"
         "  the next N passes (default 10) of the satellite over the station from --from (default "
         "now) to --to (default 30 days on): rise, highest point and set (UTC), highest elevation, "
         "azimuths and duration; with --archive each pass is marked received (its frames and "
         "stations) or missed\n"
         "  --tle FILE       two- or three-line element sets as CelesTrak, Space-Track or SatNOGS "
         "DB give them (default: TLE in conf.ini)\n"
         "  --norad N        the satellite's catalogue number (default: NORAD in conf.ini; "
         "needed when the file holds several satellites)\n"
         "  --location LAT,LON[,ALT]  the station on the WGS-84 ellipsoid, degrees and metres "
         "(default: LATITUDE, LONGITUDE, ALTITUDE in conf.ini)\n"
         "  --min-elevation DEG  a pass counts from this elevation, 0..89 (default: MIN_ELEVATION "
         "in conf.ini, else 0)\n";
}

// Returns the first error met and reads no further. The options, request or error each convert to
// ParsedCommandLine.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  DecodeOptions options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // A lone "-" is not an option, so it is read as a capture, which stands for standard input.
    const bool isOption = !optionsEnded && word.size() > 1 && word.front() == '-';
    if (!isOption) {
      options.captures.push_back(word);
      continue;
    }
    // "--" itself is not a capture; it only ends the options.
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionWord option = SplitOptionWord(word);
    // These return at once, whatever the words before or after them; "--help=x" counts as help
    // too, since only the name is compared.
    if (option.name == "-h" || option.name == "--help") return InfoRequest::Help;
    if (option.name == "--version") return InfoRequest::Version;
    if (option.name == "--list-channels") return InfoRequest::ListChannels;
    // "--quiet=x" falls through to the value check below, which has no --quiet, and is reported as
    // an unknown option.
    if (option.name == "--quiet" && !option.inlineValue) {
      options.quiet = true;
      continue;
    }
    if (option.name == "--passes" && !option.inlineValue) {
      options.listPasses = true;
      continue;
    }
    if (option.name == "--predict") {
      // The count is optional: taken when the next word is a whole number.
      options.predict = true;
      std::optional<std::string_view> count = option.inlineValue;
      // Only a next word that starts with a digit is taken as the count. A following capture whose
      // name starts with a digit is read as the count and checked as one.
      if (!count && i + 1 < arguments.size() && !arguments[i + 1].empty() &&
          std::isdigit(static_cast<unsigned char>(arguments[i + 1].front()))) {
        count = arguments[++i];
      }
      if (count) {
        // "--predict=" gives an empty count, which fails to parse and is reported.
        const auto passes = ParseInteger(*count, 1, kMaxPredictedPasses);
        if (!passes) {
          return UsageError{"--predict takes a count of passes from 1 to " +
                            std::to_string(kMaxPredictedPasses) + ", not " + std::string(*count)};
        }
        options.predictCount = *passes;
      }
      continue;
    }
    if (option.name == "--rebuild-summaries" && !option.inlineValue) {
      options.rebuildSummaries = true;
      continue;
    }
    if (option.name == "--default-archive" && !option.inlineValue) {
      options.archive = DefaultArchivePath();
      // An empty default path is reported as HOME not being set.
      if (options.archive.empty()) return UsageError{"--default-archive: HOME is not set"};
      continue;
    }

    const bool takesValue =
        option.name == "--csv" || option.name == "--report" || option.name == "--dump" ||
        option.name == "--record" || option.name == "--max-records" || option.name == "--tnc" ||
        option.name == "--record-capture" || option.name == "--duration" ||
        option.name == "--threads" || option.name == "--input" || option.name == "--to-kss" ||
        option.name == "--archive" || option.name == "--station" || option.name == "--from" ||
        option.name == "--to" || option.name == "--series" || option.name == "--points" ||
        option.name == "--limits" || option.name == "--alarms" || option.name == "--tle" ||
        option.name == "--norad" || option.name == "--location" || option.name == "--min-elevation";
    // Everything that is not listed above is unknown, flags given with "=" included.
    if (!takesValue) return UsageError{"unknown option " + word};
    std::string value;
    if (option.inlineValue) {
      value = std::string(*option.inlineValue);
    } else if (i + 1 < arguments.size()) {
      // The next word is taken whatever it looks like, so "--csv -" names standard output and
      // "--csv --dump" names a file called "--dump".
      value = arguments[++i];
    } else {
      return UsageError{std::string(option.name) + " needs a value"};
    }
    // An empty value is refused whether it came inline or as the next word.
    if (value.empty()) return UsageError{std::string(option.name) + " needs a value"};

    if (option.name == "--csv") {
      options.csvPath = value;
    } else if (option.name == "--report") {
      options.reportPath = value;
    } else if (option.name == "--dump") {
      options.dumpPath = value;
    } else if (option.name == "--input") {
      const auto format = InputFormatFromName(value);
      // InputFormatFromName gives nothing for a name it does not know.
      if (!format) return UsageError{"--input takes auto, kiss, satnogs or hex, not " + value};
      options.inputFormat = *format;
    } else if (option.name == "--to-kss") {
      // A capture is bytes: it goes to a file, never to a terminal.
      if (value == kStandardOutput) return UsageError{"--to-kss needs a file name, not -"};
      options.toKssPath = value;
    } else if (option.name == "--tnc") {
      // On failure nothing is stored, since ParseTncAddress sets host and port only after both are
      // read.
      if (!ParseTncAddress(value, options))
        return UsageError{"--tnc takes HOST:PORT, not " + value};
    } else if (option.name == "--tle") {
      options.tlePath = value;
    } else if (option.name == "--norad") {
      const auto number = ParseInteger(value, 1, 339999);
      if (!number)
        return UsageError{"--norad takes a catalogue number from 1 to 339999, not " + value};
      options.noradNumber = *number;
    } else if (option.name == "--location") {
      options.location = ParseLocation(value);
      if (!options.location) {
        return UsageError{
            "--location takes LAT,LON[,ALT] (degrees -90..90 and -180..180, metres "
            "-500..9000), not " +
            value};
      }
    } else if (option.name == "--min-elevation") {
      double degrees = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), degrees,
                                                std::chars_format::fixed);
      // The negated lower bound also turns down NaN, which from_chars can read.
      if (error != std::errc() || end != value.data() + value.size() || !(degrees >= 0.0) ||
          degrees > 89.0) {
        return UsageError{"--min-elevation takes degrees from 0 to 89, not " + value};
      }
      options.minElevationDeg = degrees;
    } else if (option.name == "--limits") {
      options.limitsPath = value;
    } else if (option.name == "--alarms") {
      options.alarmsPath = value;
    } else if (option.name == "--archive") {
      options.archive = value;
    } else if (option.name == "--station") {
      // An empty result means the name is fine; otherwise the result ends the message.
      if (std::string fault = StationNameFault(value); !fault.empty())
        return UsageError{"--station takes a station name of one line, but the one given " + fault};
      options.station = value;
    } else if (option.name == "--series") {
      // Each --series adds a channel; repeating any other option keeps its last value.
      options.seriesNames.push_back(value);
    } else if (option.name == "--points") {
      const auto points = ParseInteger(value, 1, kMaxSeriesBuckets);
      if (!points) {
        return UsageError{"--points takes a count from 1 to " + std::to_string(kMaxSeriesBuckets) +
                          ", not " + value};
      }
      options.seriesPoints = *points;
      // Marks the count as given, even when it equals the default.
      options.seriesPointsGiven = true;
    } else if (option.name == "--from" || option.name == "--to") {
      const bool rangeEnd = option.name == "--to";
      const auto time = ParseRangeTime(value, rangeEnd);
      if (!time) {
        return UsageError{std::string(option.name) +
                          " takes a UTC time YYYY-MM-DD or \"YYYY-MM-DD HH:MM:SS\", not " + value};
      }
      (rangeEnd ? options.archiveTo : options.archiveFrom) = time;
    } else if (option.name == "--record-capture") {
      options.recordCapturePath = value;
    } else if (option.name == "--duration") {
      const auto seconds = ParseInteger(value, 1, std::numeric_limits<int>::max());
      if (!seconds)
        return UsageError{"--duration takes a count of seconds of 1 or more, not " + value};
      options.durationSeconds = *seconds;
    } else if (option.name == "--record") {
      // Checked against the table limit once every option is read.
      const auto position = ParseInteger(value, 1, std::numeric_limits<int>::max());
      // The message uses the limit as read so far: the default, or a --max-records given earlier.
      // The position is checked against the final limit at the end.
      if (!position) return UsageError{RecordRangeText(options.maxRecords) + value};
      options.reportPosition = *position;
    } else if (option.name == "--threads") {
      const auto threads = ParseInteger(value, 1, kMaxThreads);
      if (!threads) return UsageError{"--threads takes a count from 1 to 64, not " + value};
      options.threads = *threads;
    } else {
      // The only name left in the list is --max-records.
      const auto limit = ParseInteger(value, 0, kMaxRecordLimit);
      if (!limit) {
        return UsageError{"--max-records takes a count from 0 to " +
                          std::to_string(kMaxRecordLimit) + ", not " + value};
      }
      options.maxRecords = *limit;
      options.maxRecordsGiven = true;
    }
  }
  if (auto error = CheckPredictOptions(options)) return *error;
  // A predict run skips the later checks; CheckPredictOptions has already refused captures and
  // --tnc.
  if (options.predict) return options;
  // It runs before the record check, so an archive run without --max-records has a limit of 0 by
  // then and takes any --record position.
  if (auto error = CheckArchiveOptions(options)) return *error;
  if (!options.alarmsPath.empty() && options.limitsPath.empty()) {
    return UsageError{"--alarms needs --limits"};
  }
  // Example: with the default limit of 1000, "--record 1001" is refused here; with "--max-records
  // 0" it is accepted.
  if (options.maxRecords > 0 && options.reportPosition > options.maxRecords) {
    return UsageError{RecordRangeText(options.maxRecords) + std::to_string(options.reportPosition)};
  }
  if (auto error = CheckLiveOptions(options)) return *error;
  // An archive alone is enough, since runs that read the archive take no captures.
  if (options.captures.empty() && options.tncHost.empty() && options.archive.empty()) {
    return UsageError{"no capture file given"};
  }
  return options;
}

}  // namespace quorvane::cli
