#include "ui/commands/mission_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <atomic>
#include <memory>

#include "archive/archive_feed.h"
#include "archive/archive_opening.h"
#include "archive/archive_range_load.h"
#include "capture/batch_session.h"
#include "capture/capture_loader.h"
#include "capture/reception_time.h"
#include "formats/config_file.h"
#include "ui/batch/batch_model.h"
#include "ui/commands/capture_load_progress.h"
#include "ui/commands/window_seams.h"
#include "ui/commands/window_settings.h"
#include "ui/mission/mission_archive.h"
#include "ui/mission/mission_window.h"
#include "ui/mission/pass_listing.h"
#include "ui/views/load_status_line.h"
#include "ui/views/status_line.h"

namespace quorvane::ui {
namespace {

// How often the status line shows an add's progress.
constexpr std::chrono::milliseconds kAddProgressInterval{200};
// While passes are received, an open pass list is read again at most this often: reading it
// goes through every frame of the archive.
constexpr std::chrono::milliseconds kLiveRefreshInterval{2000};
// Frames loaded from the archive between two looks at the progress dialog.
constexpr long long kFramesPerProgressReport = 256;

QString FromLocal8Bit(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// "pass-20181209-140000" for one pass, "passes-20181209-140000" for several: the name the
// exports and the screenshot of the batch are named after, in the archive's folder.
std::string ArchiveBatchName(const std::string& archivePath,
                             const std::vector<PassSummary>& passes) {
  std::string stamp;
  for (const char c : FormatReceptionTime(passes.front().start)) {
    if (c == ' ') {
      stamp += '-';
    } else if (c != '-' && c != ':') {
      stamp += c;
    }
  }
  const std::string folder =
      QFile::encodeName(QFileInfo(QFile::decodeName(archivePath.c_str())).absolutePath())
          .toStdString();
  return folder + (passes.size() == 1 ? "/pass-" : "/passes-") + stamp;
}

}  // namespace

// What an add did, handed from the worker to the window.
struct MissionCommands::AddOutcome {
  long long added = 0;
  long long alreadyThere = 0;
  bool opened = false;
  // The archive's failure (naming it), and a capture that could not be read (naming it).
  std::string archiveProblem;
  std::string loadProblem;
};

MissionCommands::MissionCommands(BatchModel& batch, StatusLine& status, const WindowSeams& seams,
                                 QWidget& window, MissionArchive& archive,
                                 std::function<bool()> receiving, QAction& addAction,
                                 QObject* parent)
    : QObject(parent),
      batch_(batch),
      status_(status),
      seams_(seams),
      window_(window),
      archive_(archive),
      receiving_(std::move(receiving)),
      addAction_(addAction) {
  addProgressTimer_.setInterval(kAddProgressInterval);
  // Any other batch is not the archive's: adding it adds its captures.
  connect(&batch_, &BatchModel::batchReset, this, [this] { archiveBatchFrames_.reset(); });
  // Passes received live or added show in an open Mission window.
  liveRefreshTimer_.setSingleShot(true);
  liveRefreshTimer_.setInterval(kLiveRefreshInterval);
  connect(&liveRefreshTimer_, &QTimer::timeout, this, [this] {
    if (!liveRefreshWaiting_) return;
    liveRefreshWaiting_ = false;
    if (missionWindow_ && missionWindow_->isVisible()) RefreshPasses();
    liveRefreshTimer_.start();
  });
  connect(&archive_, &MissionArchive::framesAdded, this, [this] {
    if (!missionWindow_ || !missionWindow_->isVisible()) return;
    // The chart reads only the buckets in view: it follows every commit.
    missionWindow_->RefreshChart();
    if (liveRefreshTimer_.isActive()) {
      liveRefreshWaiting_ = true;
      return;
    }
    RefreshPasses();
    liveRefreshTimer_.start();
  });
}

MissionCommands::~MissionCommands() { delete missionWindow_.data(); }

MissionWindow* MissionCommands::missionWindow() const { return missionWindow_.data(); }

void MissionCommands::SetUpcomingPasses(
    std::function<std::optional<UpcomingPasses>(int count)> source) {
  upcomingPasses_ = std::move(source);
  if (missionWindow_) missionWindow_->SetUpcomingPasses(upcomingPasses_);
}

void MissionCommands::AddToMissionArchive_Click() {
  if (adding_) return;
  if (receiving_ && receiving_()) {
    status_.Show(QStringLiteral("frames received live go into the mission archive as they arrive"));
    emit addFinished();
    return;
  }
  // Frames loaded from the archive are there already: nothing is written.
  if (archiveBatchFrames_) {
    status_.ShowLocal8Bit(ArchiveCountsText(0, *archiveBatchFrames_));
    emit addFinished();
    return;
  }
  const std::vector<std::string> captures = batch_.Captures();
  if (captures.empty()) {
    status_.ShowLocal8Bit("no input file");
    emit addFinished();
    return;
  }
  std::uint64_t totalBytes = 0;
  for (const std::string& capture : captures) {
    const QFileInfo info(QFile::decodeName(capture.c_str()));
    if (info.isFile()) totalBytes += static_cast<std::uint64_t>(info.size());
  }

  adding_ = true;
  addAction_.setEnabled(false);
  struct Progress {
    std::atomic<std::uint64_t> bytesRead{0};
    std::atomic<std::size_t> capture{0};
  };
  auto progress = std::make_shared<Progress>();
  addProgressTimer_.disconnect();
  connect(&addProgressTimer_, &QTimer::timeout, this, [this, progress, captures, totalBytes] {
    const std::size_t index = std::min(progress->capture.load(), captures.size() - 1);
    const QString text = LoadProgressText(QFile::decodeName(captures[index].c_str()),
                                          progress->bytesRead.load(), totalBytes);
    status_.Show(QStringLiteral("adding to the mission archive: ") +
                 QString(text).replace('\n', QStringLiteral(", ")));
  });
  addProgressTimer_.start();

  const std::string path = archive_.Path();
  const std::string station = archive_.Station();
  MissionArchive* archive = &archive_;
  QPointer<MissionCommands> self(this);
  archive_.Post([path, station, captures, progress, archive, self] {
    AddOutcome outcome;
    ArchiveFeed feed;
    if (!feed.Open(path, station)) {
      outcome.archiveProblem = feed.Problem();
    } else {
      outcome.opened = true;
      // The decoder's rule: every frame of every capture, not cut at the window's tables, in
      // the batch's order; a capture that does not load completely ends the batch.
      SharedState state(0);
      LoaderHooks hooks;
      hooks.onChunk = [&](std::span<const std::uint8_t> chunk, bool isTimeTag) {
        feed.AcceptChunk(chunk, isTimeTag, state.LastRxTime);
      };
      BatchSession session(state, hooks);
      session.Start(captures);
      std::uint64_t before = 0;
      for (std::size_t index = 0; session.NextCapture(); ++index) {
        progress->capture = index;
        feed.StartCapture(session.CurrentPath());
        while (session.Step()) {
          progress->bytesRead = before + session.CurrentLoad().BytesRead();
          if (archive->Closing()) session.CurrentLoad().Cancel();
        }
        const LoadOutcome loaded = session.FinishCapture();
        before += loaded.bytesRead;
        if (!loaded.ok() && loaded.status != LoadStatus::Cancelled) {
          outcome.loadProblem = DescribeLoadFailure(loaded);
        }
      }
      if (!feed.Finish()) outcome.archiveProblem = feed.Problem();
      // Frames of unknown time are told as the decoder tells them: they were not archived.
      if (outcome.archiveProblem.empty()) outcome.archiveProblem = feed.Intake().TimeUnknownText();
      outcome.added = feed.Added();
      outcome.alreadyThere = feed.AlreadyThere();
    }
    // Closed before the window hears of it: whatever reads the archive next finds it closed.
    feed.Close();
    MissionArchive::Deliver(archive, [self, outcome] {
      if (self) self->FinishAdd(outcome);
    });
  });
}

void MissionCommands::FinishAdd(const AddOutcome& outcome) {
  addProgressTimer_.stop();
  adding_ = false;
  addAction_.setEnabled(true);
  if (outcome.opened) {
    status_.ShowLocal8Bit(ArchiveCountsText(outcome.added, outcome.alreadyThere));
  } else {
    status_.ShowLocal8Bit(outcome.archiveProblem);
  }
  for (const std::string* problem : {&outcome.loadProblem, &outcome.archiveProblem}) {
    if (!problem->empty()) seams_.showMessage(&window_, {FromLocal8Bit(*problem)});
  }
  if (outcome.added > 0) archive_.NoteFramesAdded();
  emit addFinished();
}

void MissionCommands::MissionWindow_Click() {
  if (!missionWindow_) {
    missionWindow_ = new MissionWindow(
        archive_, [file = seams_.settingsFile] { return OpenWindowSettings(file); },
        SaveDialogOf(seams_), seams_.showMessage, &window_);
    connect(missionWindow_, &MissionWindow::refreshWanted, this, &MissionCommands::RefreshPasses);
    connect(missionWindow_, &MissionWindow::loadWanted, this, &MissionCommands::LoadPasses);
    if (upcomingPasses_) missionWindow_->SetUpcomingPasses(upcomingPasses_);
  }
  // Shown again, the list is read anew (showEvent asks for it); asked for while it is open,
  // too.
  if (missionWindow_->isVisible()) RefreshPasses();
  missionWindow_->show();
  missionWindow_->raise();
  missionWindow_->activateWindow();
}

void MissionCommands::RefreshPasses() {
  if (listing_) {
    listAgain_ = true;
    return;
  }
  listing_ = true;
  const std::string path = archive_.Path();
  QPointer<MissionCommands> self(this);
  MissionArchive* archive = &archive_;
  archive_.Post([path, self, archive] {
    PassListing listing = ListArchivePasses(path);
    MissionArchive::Deliver(archive, [self, listing = std::move(listing)] {
      if (!self) return;
      self->listing_ = false;
      if (self->missionWindow_) self->missionWindow_->ShowListing(listing);
      emit self->passesListed();
      if (self->listAgain_) {
        self->listAgain_ = false;
        self->RefreshPasses();
      }
    });
  });
}

void MissionCommands::LoadPasses(const std::vector<PassSummary>& passes) {
  if (passes.empty() || loading_) return;
  if (receiving_ && receiving_()) {
    if (missionWindow_) {
      missionWindow_->ShowNote(
          QStringLiteral("Stop receiving to load passes: the batch on screen is being received."));
    }
    return;
  }
  loading_ = true;
  // The archive's worker may be busy with an add: the user sees that the click was taken.
  if (missionWindow_) {
    missionWindow_->ShowNote(passes.size() == 1
                                 ? QStringLiteral("Loading 1 pass...")
                                 : QStringLiteral("Loading %1 passes...").arg(passes.size()));
  }
  // Every connection of the window opens and closes on the archive's worker, one after the
  // other: an SQLite file that one connection is closing (its last close checkpoints) is never
  // opened by another of the window's at that moment. The frames are read here, on the
  // window's thread, as a capture's are.
  const std::string path = archive_.Path();
  QPointer<MissionCommands> self(this);
  MissionArchive* archive = &archive_;
  archive_.Post([path, passes, self, archive] {
    auto opened = std::make_shared<OpenedArchive>(OpenFrameArchive(path, ArchiveUse::Read));
    MissionArchive::Deliver(archive, [self, archive, path, passes, opened] {
      if (self) self->LoadOpenedPasses(path, passes, *opened);
      // Closed where it was opened.
      archive->Post([opened] { opened->archive.reset(); });
    });
  });
}

void MissionCommands::LoadOpenedPasses(const std::string& path,
                                       const std::vector<PassSummary>& passes,
                                       OpenedArchive& opened) {
  loading_ = false;
  if (missionWindow_) missionWindow_->ShowNote(QString());
  if (!opened.archive) {
    // Nothing of the batch on screen was touched: it stays, and the status line says so.
    status_.ShowFailure(FromLocal8Bit(opened.failure));
    seams_.showMessage(&window_, {FromLocal8Bit(opened.failure)});
    emit passesLoaded();
    return;
  }
  loading_ = true;
  const std::string shownName = DisplayArchiveName(path);
  const QString name = QFile::decodeName(ArchiveBatchName(path, passes).c_str());

  // A new batch with no capture to load again: its frames are the archive's.
  batch_.StartNewBatch();
  batch_.SetCaptures({});
  batch_.CaptureOpened(name);
  QCoreApplication::processEvents();

  CaptureLoadProgress progress(window_, seams_.loadProgressDelay);
  LoadOutcome total;
  total.path = shownName;
  long long frames = 0;
  std::uint64_t bytesBefore = 0;
  for (const PassSummary& pass : passes) {
    const LoadOutcome outcome =
        LoadArchiveRange(batch_.state(), *opened.archive, {pass.start, pass.end}, shownName,
                         batch_.Hooks(), [&](std::uint64_t bytesRead) {
                           if (++frames % kFramesPerProgressReport != 0) return true;
                           // The block's dump lines are appended in one piece, as a capture's are.
                           batch_.FlushDump();
                           return progress.Report(name, bytesBefore + bytesRead, std::nullopt);
                         });
    bytesBefore += outcome.bytesRead;
    AddCounts(total.counters, outcome.counters);
    total.bytesRead = bytesBefore;
    total.status = outcome.status;
    total.reason = outcome.reason;
    // As in a batch of captures, a pass that does not load completely ends the batch.
    if (!outcome.ok()) break;
  }
  window_.unsetCursor();
  batch_.CaptureLoaded(name, total);
  status_.Show(LoadStatusLine(name, total) +
               QStringLiteral(" - %1 from the mission archive")
                   .arg(passes.size() == 1 ? QStringLiteral("1 pass")
                                           : QStringLiteral("%1 passes").arg(passes.size())));
  if (!total.ok() && total.status != LoadStatus::Cancelled) {
    seams_.showMessage(&window_, {FromLocal8Bit(DescribeLoadFailure(total))});
  }
  batch_.Stop();
  // Every frame read from the archive is dumped, also the one a full table stopped at.
  archiveBatchFrames_ = total.counters.framesDumped + total.counters.oversizedChunks;
  loading_ = false;
  emit passesLoaded();
}

}  // namespace quorvane::ui
