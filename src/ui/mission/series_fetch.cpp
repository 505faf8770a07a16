/*
 * Runs mission chart queries on a worker of their own and hands the answers back. Ask numbers each
 * request and posts a job that skips itself if a newer request exists or the worker is closing.
 * The answer is delivered back and emitted only if the fetcher still exists and the request is
 * still the newest.
 */
#include "ui/mission/series_fetch.h"

#include <sys/stat.h>

#include <QPointer>

#include "archive/archive_opening.h"
#include "ui/mission/mission_archive.h"

namespace quorvane::ui {

SeriesAnswer QueryArchiveSeries(const std::string& path, const SeriesRequest& request) {
  SeriesAnswer answer;
  struct stat info {};
  // A path that is empty or cannot be stat-ed gives a default answer and creates no file.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return answer;
  OpenedArchive opened = OpenFrameArchive(path, ArchiveUse::Read);
  if (!opened.archive) {
    answer.ok = false;
    answer.reason = opened.failure;
    return answer;
  }
  return QuerySeries(*opened.archive, request);
}

SeriesFetch::SeriesFetch(MissionArchive& archive, QObject* parent)
    : QObject(parent), archive_(archive), queries_(new MissionArchive(std::nullopt, this)) {}

void SeriesFetch::Ask(const SeriesRequest& request, bool wholeArchive) {
  // Pre-increment gives each request its own number, 1 for the first.
  const long long number = ++*newest_;
  const std::string path = archive_.Path();
  QPointer<SeriesFetch> self(this);
  MissionArchive* archive = queries_;
  // The job holds copies of the path and the request, and the shared counter keeps it valid after
  // this object is gone.
  archive->Post([newest = newest_, number, path, request, wholeArchive, self, archive] {
    if (newest->load() != number || archive->Closing()) return;
    auto answer = std::make_shared<SeriesAnswer>(QueryArchiveSeries(path, request));
    MissionArchive::Deliver(archive, [newest, number, answer, wholeArchive, self] {
      // The QPointer stops the emit after this object is destroyed; the number check drops answers
      // overtaken by a newer request.
      if (self && newest->load() == number) emit self->answered(*answer, wholeArchive);
    });
  });
}

}  // namespace quorvane::ui
