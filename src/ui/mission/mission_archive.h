#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "formats/config_places.h"

namespace quorvane::ui {

// The window's mission archive: the default archive ($XDG_DATA_HOME/quorvane-decoder/
// archive.sqlite), the station that frames are added as, and one worker thread on which every
// add of captures, every pass list and the end of a live reception's archiving run, in the order
// they were asked for (live frames are committed by the reception's own LiveArchiveWriter). The
// window never waits for the database: a locked archive (its busy timeout is a minute) or a large
// add holds up the worker only, never reception or painting.
class MissionArchive : public QObject {
  Q_OBJECT

 public:
  // The station comes from STATION of the conf.ini found in `places`, read again each time it is
  // asked for; without places, or without STATION, it is the host name.
  explicit MissionArchive(std::optional<ConfigPlaces> places, QObject* parent = nullptr);
  // Lets the jobs posted so far finish (long ones are asked to stop through Closing()), then
  // ends the worker.
  ~MissionArchive() override;

  // The archive's path as the environment names it now; empty when neither XDG_DATA_HOME nor
  // HOME is set.
  std::string Path() const;
  // The station frames are added as: STATION in conf.ini, else the host name.
  std::string Station() const;

  // Runs `job` on the worker thread after the jobs posted before it.
  void Post(std::function<void()> job);
  // Runs `done` on the thread of `context` (the window's) unless `context` is gone by then.
  static void Deliver(QObject* context, std::function<void()> done);
  // True once the window is closing: long jobs stop early, keeping what they committed.
  bool Closing() const { return closing_.load(); }

  // Tells whoever shows passes that frames were added (called on the window's thread).
  void NoteFramesAdded() { emit framesAdded(); }

 signals:
  void framesAdded();

 private:
  std::optional<ConfigPlaces> places_;
  QThread thread_;
  QObject* worker_ = nullptr;
  std::atomic<bool> closing_{false};
};

}  // namespace quorvane::ui
