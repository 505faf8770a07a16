#pragma once

#include <optional>
#include <string>
#include <string_view>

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
};

// Lines end in CR LF, LF or CR. Empty lines and lines with "#" in the first column are
// skipped. The key is the text before the first "=", trimmed of blanks only and compared
// without regard to case; the value is the text after it, trimmed the same way. The value of
// IMAGE_PATH keeps its case (file names are case-sensitive here); SCREENSHOT is on only for
// "YES" in any case. TNC_HOST, RECORD_PATH, STATION and LIMITS keep their case too; TNC_PORT counts
// only as a whole number from 1 to 65535. The last line of a key wins; anything not understood is
// passed over.
ConfigSettings ParseConfigText(std::string_view text);

// Reads and parses the file; a missing or unreadable file gives no settings.
ConfigSettings ReadConfigFile(const std::string& path);

}  // namespace quorvane
