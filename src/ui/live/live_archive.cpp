#include "ui/live/live_archive.h"

#include <QPointer>
#include <atomic>

#include "archive/archive_feed.h"
#include "ui/mission/mission_archive.h"

namespace quorvane::ui {
namespace {

// Frames waiting for the worker past this many bytes (an archive locked for its whole busy
// timeout under a flood) are left out of the archive rather than held in memory.
constexpr std::size_t kMaxWaitingBytes = 64 << 20;

std::chrono::sys_seconds Now() {
  return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

}  // namespace

// What the worker owns: the feed is only ever touched on the worker thread.
struct LiveArchive::Shared {
  std::string path;
  std::string station;
  std::string address;
  ArchiveFeed feed;
  bool opened = false;
  bool failed = false;
  std::atomic<std::size_t> waitingBytes{0};
};

LiveArchive::LiveArchive(MissionArchive& mission, std::string address, QObject* parent)
    : QObject(parent), mission_(mission), shared_(std::make_shared<Shared>()) {
  shared_->path = mission.Path();
  shared_->station = mission.Station();
  shared_->address = std::move(address);
  commitTimer_.setInterval(
      std::chrono::duration_cast<std::chrono::milliseconds>(kLiveCommitInterval));
  connect(&commitTimer_, &QTimer::timeout, this, [this] { Flush(); });
  commitTimer_.start();
}

LiveArchive::~LiveArchive() { Finish(); }

void LiveArchive::AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                              const std::string& lastRxTime) {
  // Time tags only set the time of the frames that follow; lastRxTime carries it.
  if (finished_ || failed_ || isTimeTag) return;
  pending_.push_back({std::vector<std::uint8_t>(chunk.begin(), chunk.end()), lastRxTime});
  pendingBytes_ += chunk.size();
}

void LiveArchive::Finish() {
  if (finished_) return;
  commitTimer_.stop();
  Flush();
  finished_ = true;
  // Closed on the worker, after the last commit.
  mission_.Post([shared = shared_] { shared->feed.Close(); });
}

void LiveArchive::Flush() {
  if (pending_.empty() || failed_) return;
  const std::size_t bytes = pendingBytes_;
  if (shared_->waitingBytes.load() + bytes > kMaxWaitingBytes) {
    failed_ = true;
    emit problem(QStringLiteral("Cannot add to the archive \"%1\": it does not keep up with "
                                "reception; frames from now on are only recorded.")
                     .arg(QString::fromLocal8Bit(shared_->path.c_str())));
    pending_.clear();
    pendingBytes_ = 0;
    return;
  }
  shared_->waitingBytes += bytes;
  auto frames = std::make_shared<std::vector<Pending>>(std::move(pending_));
  pending_.clear();
  pendingBytes_ = 0;
  const auto now = Now();
  QPointer<LiveArchive> self(this);
  MissionArchive* mission = &mission_;
  mission_.Post([shared = shared_, frames, bytes, now, self, mission] {
    Shared& side = *shared;
    const auto waited = [&] { side.waitingBytes -= bytes; };
    if (side.failed) return waited();
    if (!side.opened) {
      side.opened = true;
      if (!side.feed.Open(side.path, side.station)) {
        side.failed = true;
      } else {
        side.feed.StartTnc(side.address, now);
      }
    }
    long long added = 0;
    if (!side.failed) {
      side.feed.Intake().SetUntaggedTime(now);
      for (const Pending& frame : *frames) side.feed.AcceptChunk(frame.chunk, false, frame.rxTime);
      const long long before = side.feed.Added();
      if (!side.feed.Commit()) side.failed = true;
      added = side.feed.Added() - before;
    }
    waited();
    const std::string problem = side.failed ? side.feed.Problem() : std::string();
    MissionArchive::Deliver(mission, [self, mission, added, problem] {
      if (self && !problem.empty() && !self->failed_) {
        self->failed_ = true;
        emit self->problem(
            QString::fromLocal8Bit(problem.data(), static_cast<qsizetype>(problem.size())));
      }
      if (added > 0) mission->NoteFramesAdded();
    });
  });
}

}  // namespace quorvane::ui
