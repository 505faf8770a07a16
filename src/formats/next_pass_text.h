#pragma once

#include <string>

#include "orbit/pass_predictor.h"

namespace quorvane {

// The passes from a moment on, as the window's views show them: the moment counts the wait.
struct UpcomingPasses {
  orbit::PassSearch search;
  double nowUnixSeconds = 0;
};

// The next pass as an operator glances at it: "next pass in 12 min, 47° max", with hours past
// the first hour ("next pass in 2 h 5 min, 47° max") since a count of hundreds of minutes
// reads slowly; a pass already up at `nowUnixSeconds` is "pass under way, sets in 4 min, 47°
// max". Minutes are whole ones, rounded down; the elevation is rounded to the nearest degree.
std::string NextPassText(const orbit::PredictedPass& pass, double nowUnixSeconds);

// What the search says when it found no pass to show, for the same glance; a search is
// expected to span kDefaultPredictionSpan.
std::string NoPassText(const orbit::PassSearch& search);

}  // namespace quorvane
