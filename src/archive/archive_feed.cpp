#include "archive/archive_feed.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace quorvane {

std::string DefaultStationName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "unknown";
  return host;
}

std::string ChooseStationName(const std::string& given) {
  return given.empty() ? DefaultStationName() : given;
}

std::string ChooseStationName(const std::string& given, const ConfigPlaces& places) {
  return ChooseStationName(given.empty() ? ReadProgramConfig(places).station.value_or("") : given);
}

std::string ArchiveCountsText(long long added, long long alreadyThere) {
  return std::to_string(added) + " frames archived, " + std::to_string(alreadyThere) +
         " already there";
}

std::unique_ptr<FrameArchive> OpenArchiveForAdding(const std::string& name, std::string& problem) {
  // SQLite would take an empty name for a private temporary file: frames would go nowhere.
  if (name.empty()) {
    problem =
        "Cannot open the mission archive: none is named (the default one needs XDG_DATA_HOME or "
        "HOME).";
    return nullptr;
  }
  // The default archive lives in a folder of its own that a fresh account does not have yet;
  // any other path is the user's to make.
  if (name == DefaultArchivePath()) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), error);
  }
  OpenedArchive opened = OpenFrameArchive(name, ArchiveUse::Add);
  if (!opened.archive) {
    problem = opened.failure;
    return nullptr;
  }
  if (opened.archive->ReadOnly()) {
    problem = opened.notice;
    return nullptr;
  }
  return std::move(opened.archive);
}

bool ArchiveFeed::Open(const std::string& name, const std::string& station) {
  shownName_ = DisplayArchiveName(name);
  archive_ = OpenArchiveForAdding(name, openProblem_);
  if (!archive_) return false;
  intake_ = std::make_unique<ArchiveIntake>(*archive_, ChooseStationName(station));
  return true;
}

void ArchiveFeed::StartCapture(const std::string& path) {
  struct stat info {};
  std::chrono::sys_seconds modified{};
  if (::stat(path.c_str(), &info) == 0)
    modified = std::chrono::sys_seconds(std::chrono::seconds(info.st_mtime));
  intake_->StartSource(std::filesystem::path(path).filename().string(), modified);
}

bool ArchiveFeed::Commit() { return intake_ && intake_->Commit(); }

void ArchiveFeed::Close() {
  if (!intake_) return;
  closedAdded_ = intake_->Added();
  closedAlreadyThere_ = intake_->AlreadyThere();
  closedFailure_ = intake_->Failure();
  intake_.reset();
  archive_.reset();
}

std::string ArchiveFeed::CountsText() const { return ArchiveCountsText(Added(), AlreadyThere()); }

std::string ArchiveFeed::Problem() const {
  if (!openProblem_.empty()) return openProblem_;
  const std::string& failure = intake_ ? intake_->Failure() : closedFailure_;
  if (failure.empty()) return {};
  return "Cannot add to the archive \"" + shownName_ + "\": " + failure +
         ". Batches committed before are kept.";
}

}  // namespace quorvane
