#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quorvane::ui {

class MissionArchive;

// Live reception's share of the mission archive: the frames received go into the default
// archive as they arrive, one transaction per second of reception, with the source HOST:PORT
// and the station. The frames are gathered on the window's thread and committed on the mission
// archive's worker, so an archive that is slow, locked, damaged or newer never holds reception
// up nor touches the recording; when it cannot be opened or written, `problem` says so once,
// naming the archive and the reason, and later frames are not archived (the recording keeps them).
class LiveArchive : public QObject {
  Q_OBJECT

 public:
  LiveArchive(MissionArchive& mission, std::string address, QObject* parent = nullptr);
  // Commits what is left, as Finish does.
  ~LiveArchive() override;

  // A chunk as the feed hands it on (LoaderHooks::onChunk); `lastRxTime` is the reception time
  // in effect (the live feed stamps every frame that came without a tag).
  void AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                   const std::string& lastRxTime);
  // Commits what is left and takes no more frames.
  void Finish();
  bool Failed() const { return failed_; }

 signals:
  void problem(const QString& message);

 private:
  struct Shared;
  struct Pending {
    std::vector<std::uint8_t> chunk;
    std::string rxTime;
  };

  void Flush();

  MissionArchive& mission_;
  std::shared_ptr<Shared> shared_;
  std::vector<Pending> pending_;
  std::size_t pendingBytes_ = 0;
  QTimer commitTimer_;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace quorvane::ui
