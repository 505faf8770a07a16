/*
 * Parses conf.ini text line by line into optional settings. Lines are split on CR, LF or CR LF,
 * and each line goes through ApplyLine. ApplyLine splits the line at its first "=", trims the key
 * and uppercases it, then either stores the value in its field or checks it. Ranged decimals are
 * driven by the kNumberKeys table through member pointers. Values that do not read are recorded as
 * problems with their line number, except TNC_PORT.
 */
#include "formats/config_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace quorvane {
namespace {

// Only blanks are trimmed: a tab before "=" stays part of the key, which then matches nothing.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Each char goes to toupper as an unsigned char, so bytes above 127 are valid arguments.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::ranges::transform(upper, upper.begin(),
                         [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

std::optional<int> PortNumber(std::string_view text) {
  int port = 0;
  // from_chars takes no leading "+" or blanks. The end check turns away "8001x", and the range
  // check turns away "0".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

// A decimal number within [low, high] with "." as its mark, nothing else around it.
std::optional<double> DecimalIn(std::string_view text, double low, double high) {
  // from_chars does not accept "+", so one is dropped here; "++5" still fails.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  // chars_format::fixed rejects exponents such as "1e2".
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // A lone "+" is empty by now. The negated comparison also rejects NaN.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !(value >= low && value <= high)) {
    return std::nullopt;
  }
  return value;
}

// The settings of pass prediction: each has its range, and a value out of it is a problem.
struct NumberKey {
  const char* key;
  double low;
  double high;
  // A member pointer lets one loop write whichever optional the key names.
  std::optional<double> ConfigSettings::*field;
  const char* what;
};
constexpr NumberKey kNumberKeys[] = {
    {"LATITUDE", -90.0, 90.0, &ConfigSettings::latitudeDeg, "degrees from -90 to 90"},
    {"LONGITUDE", -180.0, 180.0, &ConfigSettings::longitudeDeg, "degrees from -180 to 180"},
    {"ALTITUDE", -500.0, 9000.0, &ConfigSettings::altitudeM, "metres from -500 to 9000"},
    {"MIN_ELEVATION", 0.0, 89.0, &ConfigSettings::minElevationDeg, "degrees from 0 to 89"},
};

void ApplyLine(std::string_view line, int lineNumber, ConfigSettings& settings) {
  if (line.empty() || line.front() == '#') return;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  // Only the first "=" splits the line, so "IMAGE_PATH=a=b" gives the value "a=b".
  const std::string key = UpperAscii(TrimBlanks(line.substr(0, equals)));
  const std::string_view value = TrimBlanks(line.substr(equals + 1));
  if (key == "IMAGE_PATH") {
    settings.imagePath = std::string(value);
  } else if (key == "SCREENSHOT") {
    // Any value other than "YES" stores false rather than leaving the setting unset.
    settings.showScreenshotButton = UpperAscii(value) == "YES";
  } else if (key == "TNC_HOST") {
    settings.tncHost = std::string(value);
  } else if (key == "TNC_PORT") {
    // A port that does not read is dropped silently, with no problem recorded.
    if (const auto port = PortNumber(value)) settings.tncPort = port;
  } else if (key == "RECORD_PATH") {
    settings.recordPath = std::string(value);
  } else if (key == "STATION") {
    settings.station = std::string(value);
  } else if (key == "LIMITS") {
    settings.limitsPath = std::string(value);
  } else if (key == "TLE") {
    settings.tlePath = std::string(value);
  } else if (key == "NORAD") {
    long number = 0;
    // Parsed into long to match the field. "+5", "0" and "340000" become problems.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < 1 ||
        number > 339999) {
      settings.problems.push_back(
          {lineNumber,
           "NORAD takes a catalogue number from 1 to 339999, not \"" + std::string(value) + "\""});
    } else {
      settings.noradNumber = number;
    }
  } else {
    // A key matching no entry falls through the loop and is ignored.
    for (const NumberKey& number : kNumberKeys) {
      if (key != number.key) continue;
      if (const auto read = DecimalIn(value, number.low, number.high)) {
        // On failure the field keeps any value from an earlier line.
        settings.*number.field = read;
      } else {
        settings.problems.push_back({lineNumber, std::string(number.key) + " takes " + number.what +
                                                     ", not \"" + std::string(value) + "\""});
      }
    }
  }
}

}  // namespace

ConfigSettings ParseConfigText(std::string_view text) {
  ConfigSettings settings;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    ApplyLine(text.substr(0, end), ++lineNumber, settings);
    if (end == std::string_view::npos) break;
    const std::size_t next =
        (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  return settings;
}

ConfigSettings ReadConfigFile(const std::string& path) {
  // Binary mode passes CR bytes through unchanged, so the parser sees every line end as written.
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::ostringstream contents;
  contents << file.rdbuf();
  return ParseConfigText(contents.str());
}

}  // namespace quorvane
