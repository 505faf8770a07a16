/*
 * Turns a predicted pass, or the reason a search found none, into short phrases for a glance. A
 * pass whose rise is not after the given moment shows the wait until its set; any other pass shows
 * the wait until its rise.
 */
#include "formats/next_pass_text.h"

#include <cmath>

#include "formats/pass_settings.h"

namespace quorvane {
namespace {

std::string WaitText(double seconds) {
  // A wait of zero or less, such as a set already past, reads "0 min". Minutes are floored, so
  // 3725 s gives 62.
  const long long minutes = seconds > 0 ? static_cast<long long>(std::floor(seconds / 60.0)) : 0;
  if (minutes < 60) return std::to_string(minutes) + " min";
  // 62 minutes gives "1 h 2 min"; 60 gives "1 h 0 min".
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

std::string HighestText(const orbit::PredictedPass& pass) {
  return std::to_string(std::lround(pass.highest.elevationDeg)) + "\u00b0 max";
}

}  // namespace

std::string NextPassText(const orbit::PredictedPass& pass, double nowUnixSeconds) {
  // A rise at exactly the given moment already counts as under way.
  if (pass.rise.unixSeconds <= nowUnixSeconds) {
    return "pass under way, sets in " + WaitText(pass.set.unixSeconds - nowUnixSeconds) + ", " +
           HighestText(pass);
  }
  return "next pass in " + WaitText(pass.rise.unixSeconds - nowUnixSeconds) + ", " +
         HighestText(pass);
}

std::string NoPassText(const orbit::PassSearch& search) {
  switch (search.end) {
    case orbit::PassSearchEnd::NeverRises:
      return "no pass: the satellite never rises here";
    case orbit::PassSearchEnd::NeverSets:
      return "the satellite stays up";
    case orbit::PassSearchEnd::ModelFailed:
      return "no pass: the orbit ends (" + std::string(orbit::ModelErrorText(search.error)) + ")";
    case orbit::PassSearchEnd::Searched:
      break;
  }
  // Searched means the whole span ran out without a pass, so the message names the default span in
  // days.
  return "no pass within " + std::to_string(kDefaultPredictionSpan.count()) + " days";
}

}  // namespace quorvane
