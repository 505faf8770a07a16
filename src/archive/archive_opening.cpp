#include "archive/archive_opening.h"

#include <cstdlib>

#include "archive/postgres_archive.h"
#include "archive/sqlite_archive.h"

namespace quorvane {

bool IsPostgresUri(std::string_view name) {
  return name.starts_with("postgresql://") || name.starts_with("postgres://");
}

OpenedArchive OpenFrameArchive(const std::string& name, ArchiveUse use) {
  if (IsPostgresUri(name)) return OpenPostgresArchive(name, use);
  return OpenSqliteArchive(name, use);
}

std::string DefaultArchivePath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::string folder;
  if (dataHome && *dataHome == '/') {
    folder = dataHome;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return folder + "/quorvane-decoder/archive.sqlite";
}

std::string DisplayArchiveName(const std::string& name) {
  if (!IsPostgresUri(name)) return name;
  // postgresql://user:password@host/db: the password is between the first ':' after the scheme
  // and the last '@' of the authority.
  const std::size_t authority = name.find("://") + 3;
  const std::size_t authorityEnd = name.find_first_of("/?", authority);
  const std::string_view hostPart = std::string_view(name).substr(
      authority, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authority);
  const std::size_t at = hostPart.rfind('@');
  std::string shown = name;
  if (at != std::string_view::npos) {
    const std::size_t colon = hostPart.substr(0, at).find(':');
    if (colon != std::string_view::npos) {
      shown.replace(authority + colon + 1, at - colon - 1, "****");
    }
  }
  // A password may also come as a query parameter.
  const std::size_t query = shown.find('?');
  if (query != std::string::npos) {
    for (std::size_t key = shown.find("password=", query); key != std::string::npos;
         key = shown.find("password=", key + 1)) {
      if (shown[key - 1] != '?' && shown[key - 1] != '&') continue;
      const std::size_t value = key + 9;
      const std::size_t end = shown.find('&', value);
      shown.replace(value, (end == std::string::npos ? shown.size() : end) - value, "****");
    }
  }
  return shown;
}

}  // namespace quorvane
