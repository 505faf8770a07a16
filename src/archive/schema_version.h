#pragma once

#include <span>
#include <string>

#include "archive/archive_opening.h"

namespace quorvane {

// What an archive's schema version means for this program. Both stores decide it here from the
// marks they keep (the SQLite store two: the header's user_version and the version table; the
// PostgreSQL store its version table), so an archive is treated alike in either.
struct SchemaVerdict {
  // The mark that governs: the newest of them. Marks that disagree come from a later program
  // that set one of them, so the newer is believed and the archive is never written as older.
  int version = 0;
  // Newer than this program: read as it is, nothing is ever written to it.
  bool readOnly = false;
  // Older and opened for adding: brought up to kArchiveSchemaVersion before anything is added.
  bool upgrade = false;
};

SchemaVerdict JudgeSchemaVersion(std::span<const int> marks, ArchiveUse use);

// What to tell about an archive opened read-only because it is newer; `shownName` as messages
// name it.
std::string ReadOnlyArchiveNotice(const std::string& shownName, int version);

}  // namespace quorvane
