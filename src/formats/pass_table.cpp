/*
 * Formats predicted passes two ways: as semicolon CSV lines under a matching header, and as
 * fixed-width terminal lines under their own header. Either form can add what the archive received
 * during each pass. Times go through PassTimeText, and durations subtract the rounded whole
 * seconds, so a duration always agrees with the times printed beside it. UnderWayText gives both
 * forms the same note about passes cut by the span.
 */
#include "formats/pass_table.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "capture/reception_time.h"
#include "formats/csv_table.h"
#include "telemetry/value_text.h"

namespace quorvane {
namespace {

constexpr const char* kLineEnd = "\r\n";

std::string UnderWayText(const orbit::PredictedPass& pass) {
  // A pass cut at both ends of the span has both flags set and reads as a single phrase.
  if (pass.upAtStart && pass.upAtEnd) return "at start and end";
  if (pass.upAtStart) return "at start";
  if (pass.upAtEnd) return "at end";
  return "";
}

std::string StationList(const PassFrames& frames) {
  std::string list;
  for (const std::string& station : frames.stations) {
    if (!list.empty()) list += ", ";
    list += station;
  }
  return list;
}

// llround rounds halves away from zero, so 10.5 s becomes 11.
long long WholeSeconds(double seconds) { return std::llround(seconds); }

}  // namespace

std::string PassTimeText(double unixSeconds) {
  return FormatReceptionTime(
      std::chrono::sys_seconds(std::chrono::seconds(WholeSeconds(unixSeconds))));
}

std::string PassFramesText(const PassFrames& frames) {
  // A count of zero reads "missed" whatever the station list holds.
  if (frames.frames == 0) return "missed";
  std::string text =
      "received (" + std::to_string(frames.frames) + (frames.frames == 1 ? " frame" : " frames");
  if (!frames.stations.empty()) {
    text += frames.stations.size() == 1 ? ", station " : ", stations ";
    text += StationList(frames);
  }
  return text + ")";
}

std::string PassTableHeader(bool withFrames) {
  std::string header =
      "rise;highest;set;highest elevation;rise azimuth;highest azimuth;set azimuth;duration;"
      "under way;";
  if (withFrames) header += "reception;frames;stations;";
  return header + kLineEnd;
}

std::string PassTableLine(const orbit::PredictedPass& pass, const PassFrames* frames,
                          char decimalMark) {
  std::string line;
  for (const orbit::PassPoint* point : {&pass.rise, &pass.highest, &pass.set}) {
    line += PassTimeText(point->unixSeconds) + ";";
  }
  for (const double value : {pass.highest.elevationDeg, pass.rise.azimuthDeg,
                             pass.highest.azimuthDeg, pass.set.azimuthDeg}) {
    line += FormatFixed2(value, decimalMark) + ";";
  }
  // Each end is rounded first. A rise at 10.4 and a set at 70.6 give 71 − 10 = 61, the difference
  // of the printed times, where rounding 60.2 would have given 60.
  line += std::to_string(WholeSeconds(pass.set.unixSeconds) - WholeSeconds(pass.rise.unixSeconds));
  line += ";" + UnderWayText(pass) + ";";
  if (frames) {
    // Whether a pass was received is judged by the frame count alone, not by the station list.
    line += (frames->frames > 0 ? "received;" : "missed;") + std::to_string(frames->frames) + ";";
    AppendCsvField(line, StationList(*frames));
    line += ";";
  }
  return line + kLineEnd;
}

std::string PassTextHeader(bool withFrames) {
  std::string header =
      "rise (UTC)           highest              set                  max el  az rise  az max  "
      "az set  duration";
  if (withFrames) header += "  reception";
  return header;
}

std::string PassTextLine(const orbit::PredictedPass& pass, const PassFrames* frames) {
  const long long duration =
      WholeSeconds(pass.set.unixSeconds) - WholeSeconds(pass.rise.unixSeconds);
  // The duration is printed as minutes and seconds: 754 s gives 754/60 = 12 and 754%60 = 34,
  // printed as "   12:34".
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "%6.1f  %7.1f  %6.1f  %6.1f  %5lld:%02lld",
                pass.highest.elevationDeg, pass.rise.azimuthDeg, pass.highest.azimuthDeg,
                pass.set.azimuthDeg, duration / 60, duration % 60);
  std::string line = PassTimeText(pass.rise.unixSeconds) + "  " +
                     PassTimeText(pass.highest.unixSeconds) + "  " +
                     PassTimeText(pass.set.unixSeconds) + "  " + numbers;
  if (frames) line += "  " + PassFramesText(*frames);
  const std::string underWay = UnderWayText(pass);
  // The under-way note comes last, after any reception text.
  if (!underWay.empty()) line += "  (under way " + underWay + ")";
  return line;
}

}  // namespace quorvane
