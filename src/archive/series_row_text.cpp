/*
 * Formats one series row as chart text: a time or time range, then a line per named channel giving
 * a frame's value or a bucket's min, max, mean and frame count, each number to two decimals.
 */
#include "archive/series_row_text.h"

#include <cstdio>

#include "capture/reception_time.h"

namespace quorvane {
namespace {

std::string Number(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

std::string SeriesRowText(const SeriesRow& row, bool perFrame,
                          const std::vector<std::string>& names) {
  std::string text = FormatReceptionTime(row.start);
  if (!perFrame) text += " - " + FormatReceptionTime(row.end);
  for (std::size_t index = 0; index < names.size(); ++index) {
    text += '\n' + names[index] + ": ";
    const SeriesFigures none;
    // A name beyond the row's channels reads as count 0, so it says no value.
    const SeriesFigures& figures = index < row.channels.size() ? row.channels[index] : none;
    if (figures.count == 0) {
      text += "no value";
    } else if (perFrame) {
      text += Number(figures.mean);
    } else {
      text += "min " + Number(figures.min) + ", max " + Number(figures.max) + ", mean " +
              Number(figures.mean) + ", " + std::to_string(figures.count) +
              (figures.count == 1 ? " frame" : " frames");
    }
  }
  return text;
}

}  // namespace quorvane
