/*
 * Connects a capture load to an archive. Open checks the station name and opens the archive for
 * adding, then builds an ArchiveIntake over it. StartCapture starts each new source and supplies a
 * lookup for the time of untagged frames. Commit and Finish pass through to the intake. Close
 * saves the intake's counts and failure, so CountsText and Problem still answer after the archive
 * is gone.
 */
#include "archive/archive_feed.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "capture/capture_digest.h"
#include "formats/station_name.h"

namespace quorvane {

std::string DefaultStationName() {
  char host[256] = {};
  // The array starts zeroed and gethostname may fill at most all but its last byte, so the name
  // always ends in a zero. A failed call or an empty name gives "unknown".
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "unknown";
  return host;
}

std::string ChooseStationName(const std::string& given) {
  return given.empty() ? DefaultStationName() : given;
}

std::string ChooseStationName(const std::string& given, const ConfigPlaces& places) {
  // An empty `given` falls back to STATION from conf.ini. If that is absent or empty too, the
  // one-argument overload picks the host name.
  return ChooseStationName(given.empty() ? ReadProgramConfig(places).station.value_or("") : given);
}

// Follows the same order as ChooseStationName (given, then conf.ini, then host name) and records
// which of them supplied the name, so the message can point at it.
std::string StationNameRefusal(const std::string& given, const ConfigPlaces& places) {
  std::string origin = "--station";
  std::string name = given;
  if (name.empty()) {
    name = ReadProgramConfig(places).station.value_or("");
    origin = "STATION in " + ChooseConfigFile(places, "conf.ini");
  }
  if (name.empty()) {
    name = DefaultStationName();
    origin = "the host name";
  }
  const std::string fault = StationNameFault(name);
  // When StationNameFault finds nothing, the empty fault itself is returned.
  return fault.empty() ? fault : "The station name from " + origin + " " + fault + ".";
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
    // The error_code overload keeps a failure from throwing. A folder that could not be made shows
    // up when OpenFrameArchive fails.
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), error);
  }
  OpenedArchive opened = OpenFrameArchive(name, ArchiveUse::Add);
  if (!opened.archive) {
    problem = opened.failure;
    return nullptr;
  }
  // An archive that opened only for reading cannot take frames, so its notice becomes the problem.
  if (opened.archive->ReadOnly()) {
    problem = opened.notice;
    return nullptr;
  }
  return std::move(opened.archive);
}

bool ArchiveFeed::Open(const std::string& name, const std::string& station) {
  // Set before the station check, so that message can name the archive too.
  shownName_ = DisplayArchiveName(name);
  if (std::string fault = StationNameFault(station); !fault.empty()) {
    openProblem_ =
        "Cannot add to the archive \"" + shownName_ + "\": the station name " + fault + ".";
    return false;
  }
  archive_ = OpenArchiveForAdding(name, openProblem_);
  if (!archive_) return false;
  intake_ = std::make_unique<ArchiveIntake>(*archive_, ChooseStationName(station));
  return true;
}

void ArchiveFeed::StartCapture(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  // Standard input ("-") has no time of its own: a pipe's would be 1970 or the moment it was
  // made, never the reception.
  if (path == "-") {
    intake_->StartSourceFindingUntaggedTime(name, [](std::string& whyUnknown) {
      whyUnknown =
          "standard input has no file time to stand for one (name the capture file instead)";
      return std::optional<std::chrono::sys_seconds>();
    });
    return;
  }
  // The modification time the first time these bytes are added, whatever the file is called
  // now or when it was last copied.
  FrameArchive* archive = archive_.get();
  // The lambda holds a raw archive pointer and a copy of the path. The intake calls it later, at
  // the first untagged frame, while archive_ still owns the archive.
  intake_->StartSourceFindingUntaggedTime(name, [archive, path](std::string& whyUnknown) {
    std::optional<std::chrono::sys_seconds> kept;
    struct stat info {};
    const std::optional<std::string> digest = CaptureDigest(path);
    // The capture is read again here, for its digest and file time. A failure of either leaves the
    // time unknown.
    if (::stat(path.c_str(), &info) != 0 || !digest) {
      whyUnknown = "the capture could not be read again to recognise it";
      return kept;
    }
    const std::chrono::sys_seconds modified{std::chrono::seconds(info.st_mtime)};
    std::chrono::sys_seconds time;
    // KeepCaptureTime is handed the file time and writes to `time` the time the archive holds for
    // these bytes, which may be one kept from an earlier add.
    const ArchiveResult result = archive->KeepCaptureTime(*digest, modified, time);
    if (!result.ok) {
      whyUnknown = "the archive could not keep the capture's time: " + result.reason;
      return kept;
    }
    kept = time;
    return kept;
  });
}

// False when the feed was never opened or has been closed.
bool ArchiveFeed::Commit() { return intake_ && intake_->Commit(); }

void ArchiveFeed::Close() {
  if (!intake_) return;
  // These copies let Added, AlreadyThere and Problem still answer once the intake is gone.
  closedAdded_ = intake_->Added();
  closedAlreadyThere_ = intake_->AlreadyThere();
  closedFailure_ = intake_->Failure();
  // The intake goes first: it holds a reference to *archive_, and its lookup holds a pointer to
  // it.
  intake_.reset();
  archive_.reset();
}

std::string ArchiveFeed::CountsText() const { return ArchiveCountsText(Added(), AlreadyThere()); }

std::string ArchiveFeed::Problem() const {
  // A failure to open comes before any commit failure.
  if (!openProblem_.empty()) return openProblem_;
  const std::string& failure = intake_ ? intake_->Failure() : closedFailure_;
  if (failure.empty()) return {};
  return "Cannot add to the archive \"" + shownName_ + "\": " + failure +
         ". Batches committed before are kept.";
}

}  // namespace quorvane
