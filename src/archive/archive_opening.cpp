/*
 * Picks the archive backend from the form of the name: PostgreSQL for the two URI prefixes, an
 * SQLite file otherwise. Also builds the default SQLite path from the environment, and the form of
 * a name that messages show.
 */
#include "archive/archive_opening.h"

#include <cstdlib>

#include "archive/postgres_archive.h"
#include "archive/postgres_uri.h"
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
  // XDG_DATA_HOME counts only when it is an absolute path. Otherwise HOME=/h gives
  // /h/.local/share/quorvane-decoder/archive.sqlite.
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
  // Messages use the URI's shown form that ReadPostgresUri gives, not the URI itself.
  return IsPostgresUri(name) ? ReadPostgresUri(name).shown : name;
}

}  // namespace quorvane
