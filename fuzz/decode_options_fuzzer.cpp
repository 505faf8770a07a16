// Splits arbitrary bytes at NUL into an argument vector for the decoder's option parser. Checks
// that accepted options name only captures that were given, in their order (or read an archive
// instead, saying what of it), and read back the same from their own canonical argument form
// (separate and "--name=value" values alike), and that a request for the version wins over
// anything after it.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "capture/reception_time.h"
#include "cli/decode_options.h"
#include "fuzz_check.h"

namespace {

using quorvane::cli::DecodeOptions;
using quorvane::cli::InfoRequest;
using quorvane::cli::ParseCommandLine;
using quorvane::cli::UsageError;
using quorvane::fuzz::Require;

// Each NUL byte closes the current word and opens a new one, and the vector starts with one empty
// word, so empty input gives one empty argument and NULs side by side give empty words: "a\0\0b"
// yields {"a", "", "b"}.
std::vector<std::string> SplitAtNul(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  return words;
}

bool SamePlace(const std::optional<quorvane::orbit::GroundStation>& a,
               const std::optional<quorvane::orbit::GroundStation>& b) {
  // Two missing stations match and a missing one never matches a present one; otherwise latitude,
  // longitude and altitude must be exactly equal.
  if (!a || !b) return a.has_value() == b.has_value();
  return a->latitudeDeg == b->latitudeDeg && a->longitudeDeg == b->longitudeDeg &&
         a->altitudeM == b->altitudeM;
}

// The shortest decimal text that reads back as the same number.
std::string DecimalText(double value) {
  // Fixed notation with no precision gives no exponent, so 51.5 becomes "51.5" and 0.1 becomes
  // "0.1", ready to sit in a comma-joined option value.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

bool SameOptions(const DecodeOptions& a, const DecodeOptions& b) {
  // Only the fields that CanonicalArguments writes are compared, so TNC host and port are left
  // out; the round trip that uses this is never reached when a TNC host is set.
  return a.captures == b.captures && a.csvPath == b.csvPath && a.reportPath == b.reportPath &&
         a.dumpPath == b.dumpPath && a.reportPosition == b.reportPosition &&
         a.maxRecords == b.maxRecords && a.inputFormat == b.inputFormat &&
         a.toKssPath == b.toKssPath && a.threads == b.threads && a.quiet == b.quiet &&
         a.archive == b.archive && a.station == b.station && a.archiveFrom == b.archiveFrom &&
         a.archiveTo == b.archiveTo && a.listPasses == b.listPasses &&
         a.seriesNames == b.seriesNames && a.seriesChannels == b.seriesChannels &&
         a.seriesPoints == b.seriesPoints && a.rebuildSummaries == b.rebuildSummaries &&
         a.limitsPath == b.limitsPath && a.alarmsPath == b.alarmsPath && a.predict == b.predict &&
         a.predictCount == b.predictCount && a.tlePath == b.tlePath &&
         a.noradNumber == b.noradNumber && SamePlace(a.location, b.location) &&
         a.minElevationDeg == b.minElevationDeg;
}

std::string NameOf(quorvane::InputFormat format) {
  // Finds the name by trying each known name through the parser's own lookup, so the text is one
  // the parser maps back to the same format; "?" when none of the four matches.
  for (const char* name : {"auto", "kiss", "satnogs", "hex"}) {
    if (quorvane::InputFormatFromName(name) == format) return name;
  }
  return "?";
}

// The captures are the arguments that remain once options and their values are taken out.
bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  // Each word of `whole` advances `next` when it equals the next wanted capture, so order is kept
  // and gaps are allowed: part {"a","c"} in {"--csv","a","b","c"} reaches next == 2 and passes.
  std::size_t next = 0;
  for (const std::string& word : whole) {
    if (next < part.size() && part[next] == word) ++next;
  }
  return next == part.size();
}

enum class ValueForm { Separate, Inline };

// Writes each set option once in a fixed order, so options given in any order or repeated reparse
// to the same value. Flags with no value are pushed bare in both forms. For csvPath "out.csv",
// Inline gives "--csv=out.csv" and Separate gives "--csv", "out.csv".
std::vector<std::string> CanonicalArguments(const DecodeOptions& options, ValueForm form) {
  std::vector<std::string> arguments;
  auto add = [&](const std::string& name, const std::string& value) {
    if (form == ValueForm::Inline) {
      arguments.push_back(name + "=" + value);
    } else {
      arguments.push_back(name);
      arguments.push_back(value);
    }
  };
  if (!options.csvPath.empty()) add("--csv", options.csvPath);
  if (!options.reportPath.empty()) add("--report", options.reportPath);
  if (!options.dumpPath.empty()) add("--dump", options.dumpPath);
  // Report position and record limit are always written, even when they hold the parser's
  // defaults.
  add("--record", std::to_string(options.reportPosition));
  add("--max-records", std::to_string(options.maxRecords));
  add("--input", NameOf(options.inputFormat));
  if (!options.toKssPath.empty()) add("--to-kss", options.toKssPath);
  // A thread count of zero or below is left out rather than written.
  if (options.threads > 0) add("--threads", std::to_string(options.threads));
  if (options.quiet) arguments.push_back("--quiet");
  if (!options.archive.empty()) add("--archive", options.archive);
  if (!options.station.empty()) add("--station", options.station);
  if (options.archiveFrom) add("--from", quorvane::FormatReceptionTime(*options.archiveFrom));
  if (options.archiveTo) add("--to", quorvane::FormatReceptionTime(*options.archiveTo));
  if (options.listPasses) arguments.push_back("--passes");
  for (const std::string& name : options.seriesNames) add("--series", name);
  // Points follow seriesPointsGiven, not the value, so an explicitly given default still
  // round-trips.
  if (options.seriesPointsGiven) add("--points", std::to_string(options.seriesPoints));
  if (options.rebuildSummaries) arguments.push_back("--rebuild-summaries");
  if (!options.limitsPath.empty()) add("--limits", options.limitsPath);
  if (!options.alarmsPath.empty()) add("--alarms", options.alarmsPath);
  if (options.predict) add("--predict", std::to_string(options.predictCount));
  if (!options.tlePath.empty()) add("--tle", options.tlePath);
  if (options.noradNumber) add("--norad", std::to_string(*options.noradNumber));
  if (options.location) {
    // The station is written as latitude, longitude and altitude joined by commas, e.g. 51.5, -0.1
    // and 35 give "51.5,-0.1,35".
    add("--location", DecimalText(options.location->latitudeDeg) + "," +
                          DecimalText(options.location->longitudeDeg) + "," +
                          DecimalText(options.location->altitudeM));
  }
  if (options.minElevationDeg) add("--min-elevation", DecimalText(*options.minElevationDeg));
  // Captures that look like options are only taken as captures after "--".
  arguments.push_back("--");
  arguments.insert(arguments.end(), options.captures.begin(), options.captures.end());
  return arguments;
}

void CheckAccepted(const DecodeOptions& options, const std::vector<std::string>& arguments) {
  // Live reception from a TNC reads no capture; every other run reads at least one.
  if (!options.tncHost.empty()) {
    Require(options.captures.empty(), "live reception names no capture");
    Require(options.tncPort >= 1 && options.tncPort <= 65535, "a TNC port is a TCP port");
    Require(options.reportPath.empty(), "live reception writes no report");
    return;
  }
  // Exactly one mode branch applies, with prediction checked before archive reads; a run that is
  // neither must name a capture.
  if (options.predict) {
    // A prediction reads a TLE file (and perhaps the archive), never a capture.
    Require(options.captures.empty(), "a prediction names no capture");
    Require(options.predictCount >= 1, "a prediction lists at least one pass");
    Require(!options.minElevationDeg ||
                (*options.minElevationDeg >= 0.0 && *options.minElevationDeg <= 89.0),
            "the lowest elevation lies within 0..89 degrees");
  } else if (options.ReadsArchive()) {
    // The archive is the batch, or its passes, series or summaries are asked for.
    Require(options.archiveFrom || options.archiveTo || options.listPasses ||
                !options.seriesNames.empty() || options.rebuildSummaries,
            "an archive read says what it reads");
    // The range order is checked only when both bounds are set; one open end is always accepted.
    Require(!options.archiveFrom || !options.archiveTo || *options.archiveFrom <= *options.archiveTo,
            "an archive range never ends before it starts");
  } else {
    Require(!options.captures.empty(), "accepted options name a capture or read an archive");
  }
  // Captures must appear among the raw words in their given order, with options and values allowed
  // between them.
  Require(IsSubsequence(options.captures, arguments), "captures are given arguments, in order");
  Require(options.reportPosition >= 1, "a report position counts from 1");
  Require(options.maxRecords >= 0, "a record limit is never negative");
  // Both value forms must reparse to options, not an error, equal under SameOptions.
  for (const ValueForm form : {ValueForm::Separate, ValueForm::Inline}) {
    const auto again = ParseCommandLine(CanonicalArguments(options, form));
    const auto* reread = std::get_if<DecodeOptions>(&again);
    Require(reread != nullptr && SameOptions(*reread, options),
            "options read back the same from their canonical arguments");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> arguments = SplitAtNul(data, size);
  // Any parse result is allowed; only accepted options and usage errors carry checks, and an
  // InfoRequest passes unchecked.
  const auto parsed = ParseCommandLine(arguments);
  if (const auto* options = std::get_if<DecodeOptions>(&parsed)) {
    CheckAccepted(*options, arguments);
  } else if (const auto* error = std::get_if<UsageError>(&parsed)) {
    Require(!error->message.empty(), "a usage error says what is wrong");
  }

  // "--version" is put before the fuzzed words, which may hold errors or other info requests, and
  // the parse must still be a version request.
  std::vector<std::string> versionFirst{"--version"};
  versionFirst.insert(versionFirst.end(), arguments.begin(), arguments.end());
  const auto version = ParseCommandLine(versionFirst);
  Require(std::holds_alternative<InfoRequest>(version) &&
              std::get<InfoRequest>(version) == InfoRequest::Version,
          "--version first wins over what follows");
  return 0;
}
