#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "archive/frame_archive.h"

namespace quorvane {

// Adding creates a missing archive; reading never creates nor writes an archive (an SQLite
// reader may leave SQLite's empty log and shared-memory files beside it for the next one).
enum class ArchiveUse { Add, Read };

struct OpenedArchive {
  std::unique_ptr<FrameArchive> archive;
  // Why it could not be opened, naming it; empty when it was.
  std::string failure;
  // Something to tell about an archive that did open (a newer one opened read-only).
  std::string notice;
};

// "postgresql://..." or "postgres://..." names a PostgreSQL database; anything else is the path
// of an SQLite file.
bool IsPostgresUri(std::string_view name);

OpenedArchive OpenFrameArchive(const std::string& name, ArchiveUse use);

// $XDG_DATA_HOME/quorvane-decoder/archive.sqlite, or under ~/.local/share without it; empty
// when neither is known.
std::string DefaultArchivePath();

}  // namespace quorvane
