#pragma once

#include <string>
#include <vector>

#include "orbit/pass_predictor.h"

namespace quorvane {

// What the archive holds of one predicted pass: the frames received between its rise and its
// set and the stations that received them, in the order first heard.
struct PassFrames {
  long long frames = 0;
  std::vector<std::string> stations;
};

// A pass's time, rounded to the nearest second: "YYYY-MM-DD HH:MM:SS".
std::string PassTimeText(double unixSeconds);

// "received (12 frames, stations Alpha, Bravo)" or "missed".
std::string PassFramesText(const PassFrames& frames);

// The passes as CSV in the decoder's form: every field followed by ";", lines ended by CR LF,
// numbers with two decimals and the decimal mark given. Columns: rise, highest, set (UTC), the
// highest elevation, the azimuths at rise, highest point and set, the duration in seconds and
// whether the pass was under way at the start or the end of the span; with frames, the
// reception, frame count and stations as well. Station names are quoted as CSV fields.
std::string PassTableHeader(bool withFrames);
std::string PassTableLine(const orbit::PredictedPass& pass, const PassFrames* frames,
                          char decimalMark);

// One pass as a line for a terminal, under the header (no line end).
std::string PassTextHeader(bool withFrames);
std::string PassTextLine(const orbit::PredictedPass& pass, const PassFrames* frames);

}  // namespace quorvane
