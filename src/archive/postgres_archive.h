#pragma once

#include <string>

#include "archive/archive_opening.h"

namespace quorvane {

// The shared store: one PostgreSQL database that several ground stations add to, named by a
// connection URI. Same tables and behaviour as the SQLite file; batches go in with COPY.
OpenedArchive OpenPostgresArchive(const std::string& uri, ArchiveUse use);

}  // namespace quorvane
