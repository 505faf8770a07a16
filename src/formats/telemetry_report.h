#pragma once

#include <array>
#include <string>

#include "telemetry/shared_state.h"

namespace quorvane {

// The texts a report line copies from the window for one channel.
struct ReportLine {
  std::string valueText;
  std::string unitText;
};

// The text followed by blanks up to `width` characters; longer texts are never cut.
std::string PadRight(std::string_view text, int width);

// Banner, 54 "=", an empty line and one line per channel: caption padded to 18, ": ", the
// value text, " " and the unit text. Every line ends with CR LF.
std::string BuildTelemetryReport(const std::array<ReportLine, kChannelCount>& lines);

}  // namespace quorvane
