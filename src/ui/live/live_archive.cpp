#include "ui/live/live_archive.h"

#include <QPointer>

#include "archive/live_archive_writer.h"
#include "ui/mission/mission_archive.h"

namespace quorvane::ui {
namespace {

// How long the end of a reception lets the archive take the frames still queued, on the mission
// archive's worker; the window's closing waits for it at most this long.
constexpr std::chrono::seconds kEndWait{5};

QString FromLocal8Bit(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

LiveArchive::LiveArchive(MissionArchive& mission, std::string address, std::string recordingPath,
                         QObject* parent)
    : QObject(parent),
      mission_(mission),
      archivePath_(mission.Path()),
      recordingPath_(std::move(recordingPath)) {
  QPointer<LiveArchive> self(this);
  MissionArchive* missionArchive = &mission;
  // Both run on the writer's thread; what they carry is handed to the window's thread. The
  // mission archive outlives the writer: its worker finishes the writer before it ends.
  auto tell = [self, missionArchive](const std::string& text) {
    MissionArchive::Deliver(missionArchive, [self, message = FromLocal8Bit(text)] {
      if (!self) return;
      self->told_ = true;
      emit self->problem(message);
    });
  };
  auto added = [missionArchive] {
    MissionArchive::Deliver(missionArchive,
                            [missionArchive] { missionArchive->NoteFramesAdded(); });
  };
  writer_ =
      std::make_shared<LiveArchiveWriter>(archivePath_, mission.Station(), std::move(address),
                                          std::move(tell), LiveArchiveLimits{}, std::move(added));
}

LiveArchive::~LiveArchive() { Finish(); }

void LiveArchive::AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                              const std::string& lastRxTime) {
  if (writer_) writer_->AcceptChunk(chunk, isTimeTag, lastRxTime);
}

bool LiveArchive::Failed() const { return told_ && (!writer_ || !writer_->Archiving()); }

void LiveArchive::Finish() {
  if (!writer_) return;
  QPointer<LiveArchive> self(this);
  MissionArchive* mission = &mission_;
  mission_.Post([writer = std::move(writer_), self, mission, archivePath = archivePath_,
                 recordingPath = recordingPath_] {
    const LiveArchiveOutcome outcome = writer->Finish(kEndWait);
    if (outcome.notArchived.frames == 0) return;
    const std::string text = NotArchivedText(outcome.notArchived, archivePath, recordingPath);
    MissionArchive::Deliver(mission, [self, message = FromLocal8Bit(text)] {
      if (self) emit self->problem(message);
    });
  });
  writer_.reset();
}

}  // namespace quorvane::ui
