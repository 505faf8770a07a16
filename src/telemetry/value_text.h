#pragma once

#include <optional>
#include <string>

#include "telemetry/fixed2_writers.h"
#include "telemetry/shared_state.h"

namespace quorvane {

// The value box text of a number: at most 15 significant digits, rounded to nearest, no
// trailing zeros, no grouping, the locale's decimal mark. Magnitudes of 1E15 and more, and
// below 1E-5, are written in exponent form ("1.5E-07", "1E+15").
std::string FormatNumber(double value, char decimalMark);

// "True" for any value but 0, "False" for 0.
std::string FormatFlag(double value);

// The text of a channel's value as its value box shows it. nullopt means "no text": a
// text-by-value channel holding an unlisted value, whose box keeps the text it had.
std::optional<std::string> ChannelValueText(int channel, double value, char decimalMark);

// The text of a channel's value box while `record` is shown, or nullopt when the box keeps
// the text it has (an unlisted value of a text-by-value channel). Without a record to show
// (its table is empty) the box is emptied, so nothing of an earlier batch looks current.
std::optional<std::string> ValueBoxText(int channel, const TelemetryRecord* record,
                                        char decimalMark);

// "0.00": two decimals, rounded to nearest, at least one integer digit, the locale's mark.
std::string FormatFixed2(double value, char decimalMark);
// The same, appended to `out` (the CSV table writes millions of these).
void AppendFixed2(std::string& out, double value, char decimalMark);
// The fast writers of the same text, for the common values: telemetry/fixed2_writers.h.

}  // namespace quorvane
