/*
 * Builds the text report from each channel's value and unit texts, padding every catalogue caption
 * so that the colons line up.
 */
#include "formats/telemetry_report.h"

#include "telemetry/channel_catalogue.h"

namespace quorvane {
namespace {

constexpr int kCaptionWidth = 18;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string PadRight(std::string_view text, int width) {
  std::string padded(text);
  // A width of zero or less, or a text already that long, returns the text unchanged.
  if (width > 0 && padded.size() < static_cast<std::size_t>(width)) {
    padded.append(static_cast<std::size_t>(width) - padded.size(), ' ');
  }
  return padded;
}

std::string BuildTelemetryReport(const std::array<ReportLine, kChannelCount>& lines) {
  std::string report = "Quorvane Telemetry Decoder";
  report += kLineEnd;
  report.append(54, '=');
  report += kLineEnd;
  report += kLineEnd;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const ReportLine& line = lines[static_cast<std::size_t>(channel)];
    // Captions shorter than 18 characters align their colons, while a longer caption pushes the
    // rest of its line to the right.
    report += PadRight(Channel(channel).caption, kCaptionWidth);
    report += ": ";
    report += line.valueText;
    report += ' ';
    report += line.unitText;
    report += kLineEnd;
  }
  return report;
}

}  // namespace quorvane
