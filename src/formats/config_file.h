#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// What conf.ini sets; an unset field leaves the program's default alone.
struct ConfigSettings {
  std::optional<std::string> imagePath;
  std::optional<bool> showScreenshotButton;
  // Defaults of "Receive from TNC...": the TNC's host and KISS TCP port, the recording folder.
  std::optional<std::string> tncHost;
  std::optional<int> tncPort;
  std::optional<std::string> recordPath;
  // The ground station's name, kept with every frame added to a mission archive.
  std::optional<std::string> station;
  // The limits file, when it is not limits.conf beside conf.ini.
  std::optional<std::string> limitsPath;
  // Pass prediction: the station's place on the WGS-84 ellipsoid (degrees, metres), the lowest
  // elevation a pass counts from, the satellite's catalogue number and its TLE file.
  std::optional<double> latitudeDeg;
  std::optional<double> longitudeDeg;
  std::optional<double> altitudeM;
  std::optional<double> minElevationDeg;
  std::optional<long> noradNumber;
  std::optional<std::string> tlePath;
  // Lines of those settings whose value does not read, with the reason; the setting keeps its
  // earlier value. Front ends name the file and the line.
  struct Problem {
    int lineNumber = 0;
    std::string reason;
  };
  std::vector<Problem> problems;
};

// Lines end in CR LF, LF or CR. Empty lines and lines with "#" in the first column are
// skipped. The key is the text before the first "=", trimmed of blanks only and compared
// without regard to case; the value is the text after it, trimmed the same way. The value of
// IMAGE_PATH keeps its case (file names are case-sensitive here); SCREENSHOT is on only for
// "YES" in any case. TNC_HOST, RECORD_PATH, STATION and LIMITS keep their case too; TNC_PORT counts
// only as a whole number from 1 to 65535. LATITUDE (-90..90), LONGITUDE (-180..180), ALTITUDE
// (metres, -500..9000) and MIN_ELEVATION (0..89) are decimal numbers with "." and NORAD a
// catalogue number (1..339999); such a value that does not read is kept as a problem with its
// line. TLE keeps its case. The last line of a key wins; other keys not understood are passed
// over.
ConfigSettings ParseConfigText(std::string_view text);

// Reads and parses the file; a missing or unreadable file gives no settings.
ConfigSettings ReadConfigFile(const std::string& path);

}  // namespace quorvane
