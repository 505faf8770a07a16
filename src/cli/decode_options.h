#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "capture/input_format.h"
#include "orbit/look_angles.h"
#include "version/quorvane_version.h"

namespace quorvane::cli {

inline constexpr std::string_view kProgramName = "quorvane-decode";
inline constexpr std::string_view kVersionLine = "quorvane-decode " QUORVANE_VERSION;
// A file name that stands for standard output.
inline constexpr std::string_view kStandardOutput = "-";
// More formatting threads than this gain nothing on the machines the decoder runs on.
inline constexpr int kMaxThreads = 64;

// What one run of the decoder is asked to do. An empty path means the output is not wanted.
struct DecodeOptions {
  std::vector<std::string> captures;
  std::string csvPath;
  std::string reportPath;
  std::string dumpPath;
  int reportPosition = 1;
  // Records per table; 0 lifts the limit and streams the rows instead of keeping them.
  int maxRecords = 1000;
  // No progress line and no summary; errors are still reported.
  bool quiet = false;
  // How the inputs are read; Auto tells KISS captures, SatNOGS exports and hex lists apart by
  // their content.
  InputFormat inputFormat = InputFormat::Auto;
  // Whatever was loaded, written again as a KISS capture with text time tags.
  std::string toKssPath;
  // Live reception from a TNC's KISS TCP server instead of captures; an empty host means none.
  std::string tncHost;
  int tncPort = 0;
  // Where the reception is recorded; empty: rx-YYYYMMDD-HHMMSS.kss in the current folder.
  std::string recordCapturePath;
  // Seconds of reception; 0: until SIGINT or SIGTERM.
  int durationSeconds = 0;
  // Threads that decode and format; 0 takes one per core, 1 does everything on one thread.
  int threads = 0;
  // The mission archive: an SQLite file or a PostgreSQL URI; empty means none. With captures or
  // --tnc their frames are added to it; without, its frames in [archiveFrom, archiveTo] are the
  // batch, or its passes are listed.
  std::string archive;
  std::string station;
  std::optional<std::chrono::sys_seconds> archiveFrom;
  std::optional<std::chrono::sys_seconds> archiveTo;
  bool listPasses = false;
  // --series: channel names as given, and their numbers once checked; --points: the most rows;
  // --rebuild-summaries: the archive's summaries made again from its frames.
  std::vector<std::string> seriesNames;
  std::vector<int> seriesChannels;
  int seriesPoints = 1000;
  bool seriesPointsGiven = false;
  bool rebuildSummaries = false;
  // Whether --max-records was given; adding to an archive otherwise lifts the limit.
  bool maxRecordsGiven = false;
  // The limits every record is checked against, and where the state changes go; empty: none.
  std::string limitsPath;
  std::string alarmsPath;

  // --predict: the next passes of one satellite of a TLE file over the station, from
  // archiveFrom (else now) up to archiveTo (else 30 days on); with --archive each is marked
  // received or missed. Unset places and numbers come from conf.ini.
  bool predict = false;
  int predictCount = 10;
  std::string tlePath;
  std::optional<long> noradNumber;
  std::optional<orbit::GroundStation> location;
  std::optional<double> minElevationDeg;

  bool ReadsArchive() const { return !archive.empty() && captures.empty() && tncHost.empty(); }
};

// The most passes --predict lists.
inline constexpr int kMaxPredictedPasses = 100'000;

// The largest --max-records: tables of this many records fit in a few gigabytes at most, and
// they only grow that far when the capture holds that many frames.
inline constexpr int kMaxRecordLimit = 10'000'000;

enum class InfoRequest { Help, Version, ListChannels };

struct UsageError {
  std::string message;
};

using ParsedCommandLine = std::variant<DecodeOptions, InfoRequest, UsageError>;

// Arguments without the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();

}  // namespace quorvane::cli
