/*
 * Opens a frame archive for adding and wraps its intake for the decoder, turning each failure into
 * one printed message and a false return. Open must succeed before the other methods, which use
 * intake_ without checking it.
 */
#include "cli/archive_feed.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli/program_message.h"
#include "formats/config_file.h"
#include "formats/config_places.h"

namespace quorvane::cli {

std::string DefaultStationName() {
  const ConfigSettings config =
      ReadConfigFile(ChooseConfigFile(RunningProgramConfigPlaces(), "conf.ini"));
  // A STATION setting that is empty counts as none.
  if (config.station && !config.station->empty()) return *config.station;
  char host[256] = {};
  // Passing one byte less than the buffer keeps its last zero, so the name stays terminated even
  // if it is cut. A failure or an empty name gives "unknown".
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "unknown";
  return host;
}

bool ArchiveFeed::Open(const std::string& name, const std::string& station, std::FILE* messages) {
  shownName_ = DisplayArchiveName(name);
  OpenedArchive opened = OpenFrameArchive(name, ArchiveUse::Add);
  if (!opened.archive) {
    PrintMessage(messages, opened.failure);
    return false;
  }
  // A read-only archive counts as not opened; its notice is printed instead.
  if (opened.archive->ReadOnly()) {
    PrintMessage(messages, opened.notice);
    return false;
  }
  archive_ = std::move(opened.archive);
  intake_ =
      std::make_unique<ArchiveIntake>(*archive_, station.empty() ? DefaultStationName() : station);
  return true;
}

void ArchiveFeed::StartCapture(const std::string& path) {
  struct stat info {};
  std::chrono::sys_seconds modified{};
  // When stat fails, the time stays at the clock's epoch.
  if (::stat(path.c_str(), &info) == 0)
    modified = std::chrono::sys_seconds(std::chrono::seconds(info.st_mtime));
  // The source is named by the file name alone, without its folder.
  intake_->StartSource(std::filesystem::path(path).filename().string(), modified);
}

void ArchiveFeed::StartTnc(const std::string& address, std::chrono::sys_seconds now) {
  intake_->StartSource(address, now);
}

bool ArchiveFeed::Finish(std::FILE* messages) {
  // On failure the message names the archive as DisplayArchiveName showed it.
  if (intake_->Commit()) return true;
  PrintMessage(messages, "Cannot add to the archive \"" + shownName_ + "\": " + intake_->Failure() +
                             ". Batches committed before are kept.");
  return false;
}

std::string ArchiveFeed::SummaryText() const {
  return ", " + std::to_string(intake_->Added()) + " frames archived, " +
         std::to_string(intake_->AlreadyThere()) + " already there";
}

}  // namespace quorvane::cli
