#include "archive/postgres_uri.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

namespace quorvane {
namespace {

constexpr std::string_view kMask = "****";

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find_first_of(separators, start);
    pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// libpq ends the user information at the first '@' that comes before any '/'. Any other '@'
// belongs to a user name or password holding a raw '/' or '@': libpq would read its pieces as
// hosts, ports or a database name, show them in its messages and send the rest to a wrong host.
bool HasStrayAt(std::string_view afterScheme) {
  const std::size_t end = afterScheme.find_first_of("@/");
  const std::size_t userEnd =
      end != std::string_view::npos && afterScheme[end] == '@' ? end : std::string_view::npos;
  for (std::size_t at = afterScheme.find('@'); at != std::string_view::npos;
       at = afterScheme.find('@', at + 1)) {
    if (at != userEnd) return true;
  }
  return false;
}

// A '%' not followed by two hexadecimal digits, or an escaped NUL: libpq refuses both.
bool HasBadEscape(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2]) ||
        (text[i + 1] == '0' && text[i + 2] == '0')) {
      return true;
    }
  }
  return false;
}

std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      decoded += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// Why libpq refuses a URI whose user information and escapes are sound: its parameters, told
// without naming them (a misspelled name may be followed by the password, or be one).
std::string ParameterProblem(std::string_view afterScheme) {
  const std::size_t query = afterScheme.find('?');
  if (query == std::string_view::npos) return "PostgreSQL cannot read its URI";
  const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> known(PQconndefaults(),
                                                                           PQconninfoFree);
  for (const std::string& parameter : Split(afterScheme.substr(query + 1), "&")) {
    const std::size_t equals = parameter.find('=');
    if (equals == std::string::npos) return "one of its URI's parameters has no \"=\" and value";
    const std::string name = PercentDecoded(std::string_view(parameter).substr(0, equals));
    // libpq takes "ssl=true" for sslmode=require, a name its list of options does not hold.
    bool isKnown = name == "ssl";
    for (const PQconninfoOption* option = known.get(); option && option->keyword && !isKnown;
         ++option) {
      isKnown = name == option->keyword;
    }
    if (!isKnown) return "one of its URI's parameters has a name PostgreSQL does not know";
  }
  return "PostgreSQL cannot read its URI";
}

// A host or database name as a URI writes it: characters other than letters, digits and
// "-._~" percent-encoded, so that what is shown is one line of plain text.
std::string Encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

std::string ShownHost(std::string_view host) {
  const bool ipv6 = host.find(':') != std::string_view::npos &&
                    std::all_of(host.begin(), host.end(),
                                [](char c) { return IsHex(c) || c == ':' || c == '.'; });
  return ipv6 ? "[" + std::string(host) + "]" : Encoded(host);
}

// The scheme, each host with its port (one port given serves every host) and the database.
std::string ShownPlace(std::string_view scheme, const std::string& hosts, const std::string& ports,
                       const std::string& database) {
  std::string shown(scheme);
  const std::vector<std::string> hostList = Split(hosts, ",");
  const std::vector<std::string> portList = Split(ports, ",");
  for (std::size_t i = 0; i < hostList.size(); ++i) {
    if (i > 0) shown += ',';
    shown += ShownHost(hostList[i]);
    const std::string& port = portList.size() == 1  ? portList[0]
                              : i < portList.size() ? portList[i]
                                                    : std::string();
    if (!port.empty()) shown += ':' + Encoded(port);
  }
  if (!database.empty()) shown += '/' + Encoded(database);
  return shown;
}

}  // namespace

PostgresUriParts ReadPostgresUri(const std::string& uri) {
  PostgresUriParts parts;
  const std::size_t schemeEnd = uri.find("://");
  const std::string_view scheme =
      std::string_view(uri).substr(0, schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
  const std::string_view afterScheme = std::string_view(uri).substr(scheme.size());
  if (HasStrayAt(afterScheme)) {
    parts.unreadable =
        "its URI is ambiguous: a user name, password or value holds a \"@\" or \"/\" not "
        "written as %40 or %2F";
  } else if (HasBadEscape(afterScheme)) {
    parts.unreadable =
        "its URI holds a \"%\" that starts no escape of two hexadecimal digits (a \"%\" "
        "itself is written %25)";
  } else {
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(uri.c_str(), &error), PQconninfoFree);
    // libpq's own reason quotes the text it stumbled on: never shown.
    PQfreemem(error);
    if (!options) {
      parts.unreadable = ParameterProblem(afterScheme);
    } else {
      std::string hosts, ports, database;
      for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (option->val == nullptr) continue;
        const std::string_view keyword = option->keyword;
        if (keyword == "host") {
          hosts = option->val;
        } else if (keyword == "port") {
          ports = option->val;
        } else if (keyword == "dbname") {
          database = option->val;
        } else if (*option->val != '\0') {
          parts.hidden.emplace_back(option->val);
        }
      }
      parts.shown = ShownPlace(scheme, hosts, ports, database);
      return parts;
    }
  }
  parts.shown = std::string(scheme) + "...";
  return parts;
}

std::string MaskHiddenValues(std::string message, const std::vector<std::string>& hidden) {
  std::vector<std::string> values;
  for (const std::string& value : hidden) {
    if (!value.empty()) values.push_back(Lower(value));
  }
  if (values.empty()) return message;
  // Quoted texts first: libpq and the server quote the values they name, sometimes a piece of
  // one (an option's name) or folded to lower case.
  for (std::size_t open = message.find('"'); open != std::string::npos;) {
    const std::size_t close = message.find('"', open + 1);
    if (close == std::string::npos) break;
    const std::string quoted = Lower(std::string_view(message).substr(open + 1, close - open - 1));
    const bool holdsValue =
        !quoted.empty() && std::any_of(values.begin(), values.end(), [&](const std::string& v) {
          return v.find(quoted) != std::string::npos || quoted.find(v) != std::string::npos;
        });
    std::size_t next = close + 1;
    if (holdsValue) {
      message.replace(open + 1, close - open - 1, kMask);
      next = open + 1 + kMask.size() + 1;
    }
    open = message.find('"', next);
  }
  // Then each value, and each word of one, wherever it stands: the server names some unquoted
  // ("invalid command-line argument for server process: ..."). Pieces shorter than three
  // characters are left: they would mask the message's own words and tell nothing of a value.
  std::vector<std::string> pieces;
  for (const std::string& value : values) {
    pieces.push_back(value);
    for (std::string& word : Split(value, " \t=,")) pieces.push_back(std::move(word));
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& piece : pieces) {
    if (piece.size() < 3) continue;
    std::string lower = Lower(message);
    for (std::size_t at = lower.find(piece); at != std::string::npos;
         at = lower.find(piece, at + kMask.size())) {
      message.replace(at, piece.size(), kMask);
      lower.replace(at, piece.size(), kMask);
    }
  }
  return message;
}

}  // namespace quorvane
