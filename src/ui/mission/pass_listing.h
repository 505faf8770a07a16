#pragma once

#include <string>
#include <vector>

#include "archive/pass_list.h"

namespace quorvane::ui {

// What the Mission window shows of an archive: its passes, oldest first, and a line about it.
struct PassListing {
  std::string path;
  std::vector<PassSummary> passes;
  // "There is no mission archive yet: ..." for a missing archive, the reason for one that cannot
  // be read (naming it), the read-only notice of a newer one; empty for an archive read as usual.
  std::string note;
  bool readable = false;
};

// Reads the passes of the archive at `path` without creating or writing anything: a missing
// archive is a note, not a new file. Runs on the mission archive's worker thread.
PassListing ListArchivePasses(const std::string& path);

}  // namespace quorvane::ui
