/*
 * Decides, before any window exists, whether the program answers on its own: help and version
 * text, or a refusal when no display can be reached. The display check reads the environment and,
 * for an X display, parses DISPLAY and actually connects: local servers by Unix socket, remote
 * ones over TCP. Any server that accepts a connection counts, and the probe socket is closed at
 * once. CapturesNamed runs separately on the arguments left after Qt, turning non-option words
 * into capture names and refusing unknown options.
 */
#include "app/command_line_info.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "version/quorvane_version.h"

namespace quorvane::app {
namespace {

// Exit status for an unknown option, as opposed to EXIT_FAILURE for a missing display.
constexpr int kExitUsage = 2;

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so DISPLAY="" is reported as missing.
  return value && *value;
}

// Opens a socket only to try the connection; failing to create it or to connect both give false.
bool ConnectsTo(int family, const sockaddr* address, socklen_t length) {
  const int socketFd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socketFd < 0) return false;
  const bool connected = ::connect(socketFd, address, length) == 0;
  ::close(socketFd);
  return connected;
}

bool LocalXServerAnswers(int display) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
  // Linux X servers listen on an abstract socket of that name besides the file.
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // For the abstract form, sun_path[0] stays zero from the value-initialisation and the name
    // starts at offset 1.
    const std::size_t offset = abstract ? 1 : 0;
    if (offset + path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // The length covers only the bytes used, with no terminating NUL; for display 0 the 17-byte
    // path gives offsetof + 1 + 17 in the abstract form.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    if (ConnectsTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length)) return true;
  }
  return false;
}

bool RemoteXServerAnswers(const std::string& host, int display) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Display N listens on TCP port 6000 + N, so ":3" on a host means port 6003; a failed lookup
  // counts as no server.
  if (::getaddrinfo(host.c_str(), std::to_string(6000 + display).c_str(), &hints, &found) != 0) {
    return false;
  }
  bool answers = false;
  for (const addrinfo* at = found; at && !answers; at = at->ai_next) {
    answers = ConnectsTo(at->ai_family, at->ai_addr, at->ai_addrlen);
  }
  ::freeaddrinfo(found);
  return answers;
}

// Whether the X server that DISPLAY ("[HOST]:N[.SCREEN]") names takes a connection. A form this
// does not know is left for Qt to try.
bool XServerAnswers(std::string_view display) {
  // The last colon separates host from number, so a host part may itself contain colons.
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return true;
  std::string host(display.substr(0, colon));
  const std::string_view number = display.substr(colon + 1);
  int server = 0;
  // from_chars stops at the ".SCREEN" suffix, so "1.0" reads as server 1; 59535 is the largest N
  // whose port 6000 + N still fits in 65535.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), server);
  if (error != std::errc() || end == number.data() || server < 0 || server > 59535) return true;
  if (host.size() >= 5 && host.compare(host.size() - 5, 5, "/unix") == 0) host = "unix";
  if (host.empty() || host == "unix") return LocalXServerAnswers(server);
  return RemoteXServerAnswers(host, server);
}

// Qt picks its platform from QT_QPA_PLATFORM when it is set (offscreen, vnc, ...); otherwise it
// looks for a Wayland or an X display. Empty: there is one; otherwise why there is none.
std::string MissingDisplay() {
  // Either variable leaves the choice to Qt, with no probe made.
  if (IsSet("QT_QPA_PLATFORM") || IsSet("WAYLAND_DISPLAY")) return {};
  if (!IsSet("DISPLAY")) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  const std::string display = std::getenv("DISPLAY");
  if (XServerAnswers(display)) return {};
  return "no X server answers at DISPLAY=" + display;
}

}  // namespace

std::optional<int> AnswerWithoutWindow(int argc, char* argv[], std::FILE* out, std::FILE* err) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Words after "--" are never read as --help or --version.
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
  // Checked after the scan, so --help and --version work without a display.
  if (const std::string missing = MissingDisplay(); !missing.empty()) {
    const std::string line = "quorvane-decoder: the window needs a display (" + missing +
                             "); without one, quorvane-decode writes the CSV table, report and "
                             "dump, e.g. quorvane-decode --csv pass.csv pass.kss\n";
    std::fputs(line.c_str(), err);
    return EXIT_FAILURE;
  }
  return std::nullopt;
}

NamedCaptures CapturesNamed(int argc, char* argv[], std::FILE* err) {
  NamedCaptures named;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" is no option; the window has no standard input to read, so it is a file name.
    if (!optionsEnded && word.size() > 1 && word.front() == '-') {
      const std::string line = "quorvane-decoder: unknown option " + std::string(word) +
                               " (see quorvane-decoder --help)\n";
      std::fputs(line.c_str(), err);
      named.refused = kExitUsage;
      return named;
    }
    named.captures.emplace_back(word);
  }
  return named;
}

}  // namespace quorvane::app
