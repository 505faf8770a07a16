#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quorvane {
class LiveArchiveWriter;
}

namespace quorvane::ui {

class MissionArchive;

// Live reception's share of the mission archive: the frames received go into the default
// archive through the LiveArchiveWriter that the decoder uses too, with the source HOST:PORT and
// the station. Reception never waits for the archive: one that is slow, locked, damaged or newer
// is said once on `problem` (naming it and the reason), tried again until it takes the frames
// kept for it, and what did not reach it by the end is said with the command that adds it from
// the recording.
class LiveArchive : public QObject {
  Q_OBJECT

 public:
  LiveArchive(MissionArchive& mission, std::string address, std::string recordingPath,
              QObject* parent = nullptr);
  // Finishes, as Finish does.
  ~LiveArchive() override;

  // A chunk as the feed hands it on (LoaderHooks::onChunk); `lastRxTime` is the reception time
  // in effect (the live feed stamps every frame that came without a tag).
  void AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                   const std::string& lastRxTime);
  // Takes no more frames; the frames still queued are committed on the mission archive's worker,
  // which the window waits for when it closes.
  void Finish();
  // True while an archive problem said is not over.
  bool Failed() const;

 signals:
  void problem(const QString& message);

 private:
  MissionArchive& mission_;
  std::string archivePath_;
  std::string recordingPath_;
  std::shared_ptr<LiveArchiveWriter> writer_;
  bool told_ = false;
};

}  // namespace quorvane::ui
