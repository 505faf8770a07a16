#pragma once

#include <QObject>
#include <atomic>
#include <memory>

#include "archive/series_query.h"

namespace quorvane::ui {

class MissionArchive;

// Series queries of the mission chart, run on a worker of their own: the pass list of a large
// archive or a live commit on the mission archive's worker never holds up a zoom step (each query
// opens the archive for reading, which SQLite's WAL lets run beside a writer). The newest request
// wins: one asked for before another is answered is skipped on the worker if it has not started,
// and its answer dropped if it has, so zooming quickly never queues a backlog.
class SeriesFetch : public QObject {
  Q_OBJECT

 public:
  SeriesFetch(MissionArchive& archive, QObject* parent = nullptr);

  // `wholeArchive` is handed back with the answer.
  void Ask(const SeriesRequest& request, bool wholeArchive);

 signals:
  void answered(const SeriesAnswer& answer, bool wholeArchive);

 private:
  MissionArchive& archive_;
  MissionArchive* queries_;  // the chart's own worker on the same archive
  // Shared with the jobs on the worker, which may outlive this.
  std::shared_ptr<std::atomic<long long>> newest_ = std::make_shared<std::atomic<long long>>(0);
};

// Opens the archive at `path` for reading, runs the query and closes it; a missing archive is
// an empty answer, never a new file.
SeriesAnswer QueryArchiveSeries(const std::string& path, const SeriesRequest& request);

}  // namespace quorvane::ui
