#pragma once

#include <string>

#include "archive/archive_opening.h"

namespace quorvane {

// The embedded store: one SQLite file in WAL mode, written one transaction per batch through
// prepared statements, with a busy timeout so that several processes may add at once.
OpenedArchive OpenSqliteArchive(const std::string& path, ArchiveUse use);

}  // namespace quorvane
