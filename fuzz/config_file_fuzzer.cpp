// Parses arbitrary bytes as conf.ini and checks rules that hold whatever the text: the three
// line ends are interchangeable, commented lines set nothing, the last line of a key wins
// without touching the other key, and the settings read back from their own file form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/config_file.h"
#include "fuzz_check.h"

namespace {

using quorvane::ConfigSettings;
using quorvane::ParseConfigText;
using quorvane::fuzz::Require;
using quorvane::fuzz::WithLfLineEnds;

bool SameSettings(const ConfigSettings& a, const ConfigSettings& b) {
  return a.imagePath == b.imagePath && a.showScreenshotButton == b.showScreenshotButton;
}

// "#" put in the first column of every line, including empty ones.
std::string CommentedOut(std::string_view lfText) {
  std::string out = "#";
  for (char c : lfText) {
    out += c;
    if (c == '\n') out += '#';
  }
  return out;
}

// The settings written back as a file of their own.
std::string AsConfigText(const ConfigSettings& settings) {
  std::string text;
  if (settings.imagePath) text += "IMAGE_PATH=" + *settings.imagePath + "\r\n";
  if (settings.showScreenshotButton) {
    text += *settings.showScreenshotButton ? "SCREENSHOT=YES\r\n" : "SCREENSHOT=no\r\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ConfigSettings settings = ParseConfigText(text);

  if (settings.imagePath) {
    const std::string& path = *settings.imagePath;
    Require(path.find_first_of("\r\n") == std::string::npos, "a value never spans lines");
    Require(path.empty() || (path.front() != ' ' && path.back() != ' '),
            "a value is trimmed of blanks");
  }

  const std::string lfText = WithLfLineEnds(text);
  Require(SameSettings(ParseConfigText(lfText), settings), "CR LF, CR and LF end lines alike");

  const ConfigSettings commented = ParseConfigText(CommentedOut(lfText));
  Require(!commented.imagePath && !commented.showScreenshotButton,
          "lines with # in the first column set nothing");

  const ConfigSettings pathAdded = ParseConfigText(text + "\nimage_path =  /Fuzz/Shots/ ");
  Require(pathAdded.imagePath == "/Fuzz/Shots/", "the last IMAGE_PATH line wins, case kept");
  Require(pathAdded.showScreenshotButton == settings.showScreenshotButton,
          "an IMAGE_PATH line leaves SCREENSHOT alone");

  const ConfigSettings buttonAdded = ParseConfigText(text + "\rScreenShot = yEs");
  Require(buttonAdded.showScreenshotButton == true, "the last SCREENSHOT line wins, any case");
  Require(buttonAdded.imagePath == settings.imagePath, "a SCREENSHOT line leaves IMAGE_PATH alone");

  Require(SameSettings(ParseConfigText(AsConfigText(settings)), settings),
          "the settings read back from their own file form");
  return 0;
}
