/*
 * Turns the version marks an archive keeps into one verdict (read-only when newer, upgrade when
 * older and opened for adding) and words the notice for a newer one.
 */
#include "archive/schema_version.h"

#include <algorithm>

namespace quorvane {

SchemaVerdict JudgeSchemaVersion(std::span<const int> marks, ArchiveUse use) {
  SchemaVerdict verdict;
  // No marks leave version 0; with several the largest wins, so marks {3, 5} give 5.
  if (!marks.empty()) verdict.version = *std::max_element(marks.begin(), marks.end());
  verdict.readOnly = verdict.version > kArchiveSchemaVersion;
  verdict.upgrade = use == ArchiveUse::Add && verdict.version < kArchiveSchemaVersion;
  return verdict;
}

std::string ReadOnlyArchiveNotice(const std::string& shownName, int version) {
  return "The archive \"" + shownName + "\" has schema version " + std::to_string(version) +
         ", newer than this program's " + std::to_string(kArchiveSchemaVersion) +
         ": it is opened read-only and nothing is added to it.";
}

}  // namespace quorvane
