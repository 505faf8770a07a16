/*
 * Builds a PassListing for an archive path in stages: an empty path, a missing file, a failed open
 * and a failed read each return early with readable false and a note. Only a full read sets
 * readable.
 */
#include "ui/mission/pass_listing.h"

#include <sys/stat.h>

#include <cerrno>

#include "archive/archive_opening.h"

namespace quorvane::ui {

PassListing ListArchivePasses(const std::string& path) {
  PassListing listing;
  listing.path = path;
  if (path.empty()) {
    listing.note = "There is no mission archive: neither XDG_DATA_HOME nor HOME is set.";
    return listing;
  }
  struct stat info {};
  // Only ENOENT counts as missing; any other stat failure falls through, and the open reports its
  // own reason.
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
    listing.note = "There is no mission archive yet: \"" + path +
                   "\" is made when the first pass is received or added.";
    return listing;
  }
  OpenedArchive opened = OpenFrameArchive(path, ArchiveUse::Read);
  if (!opened.archive) {
    listing.note = opened.failure;
    return listing;
  }
  // A successful open may still carry a notice, which is kept.
  listing.note = opened.notice;
  const ArchiveResult read =
      ListPasses(*opened.archive, [&](const PassSummary& pass) { listing.passes.push_back(pass); });
  if (!read.ok) {
    // A failed read drops any passes already collected, so a partial list is never shown.
    listing.passes.clear();
    listing.note = "Cannot read the archive \"" + path + "\": " + read.reason + ".";
    return listing;
  }
  listing.readable = true;
  return listing;
}

}  // namespace quorvane::ui
