#include "app/command_line_info.h"

#include <cstdlib>
#include <string_view>

#include "version/quorvane_version.h"

namespace quorvane::app {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt picks its platform from QT_QPA_PLATFORM when it is set (offscreen, vnc, ...); otherwise it
// looks for an X or Wayland display.
bool DisplayAvailable() {
  return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace

std::optional<int> AnswerWithoutWindow(int argc, char* argv[], std::FILE* out, std::FILE* err) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") break;
    if (word == "-h" || word == "--help") {
      std::fputs(
          "usage: quorvane-decoder [CAPTURE...]\n"
          "Opens the Quorvane Telemetry Decoder window; the captures named are loaded as one "
          "batch, as if chosen with \"File\" > \"Open KISS File\".\n"
          "  -h/--help, --version\n"
          "Without a display, quorvane-decode(1) writes the same files from the command line.\n",
          out);
      return EXIT_SUCCESS;
    }
    if (word == "--version") {
      std::fputs("quorvane-decoder " QUORVANE_VERSION "\n", out);
      return EXIT_SUCCESS;
    }
  }
  if (!DisplayAvailable()) {
    std::fputs(
        "quorvane-decoder: the window needs a display (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set); without one, quorvane-decode writes the CSV table, report and dump, e.g. "
        "quorvane-decode --csv pass.csv pass.kss\n",
        err);
    return EXIT_FAILURE;
  }
  return std::nullopt;
}

}  // namespace quorvane::app
