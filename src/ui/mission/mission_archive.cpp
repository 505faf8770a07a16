/*
 * Runs archive jobs one after another on a private thread that owns the worker object; Post queues
 * a job onto that worker, and Deliver queues a result back onto the thread of a given context. The
 * destructor first sets closing_ so long jobs can stop early, then queues the thread's quit behind
 * every pending job and waits for it.
 */
#include "ui/mission/mission_archive.h"

#include "archive/archive_feed.h"
#include "archive/archive_opening.h"

namespace quorvane::ui {

MissionArchive::MissionArchive(std::optional<ConfigPlaces> places, QObject* parent)
    : QObject(parent), places_(std::move(places)) {
  thread_.setObjectName(QStringLiteral("MissionArchive"));
  worker_ = new QObject;
  worker_->moveToThread(&thread_);
  // The worker is deleted on its own thread once its event loop has ended.
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.start();
}

MissionArchive::~MissionArchive() {
  closing_ = true;
  // Queued after every job posted before, so each of them still runs (a live reception's last
  // second is committed).
  QMetaObject::invokeMethod(
      worker_, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
  thread_.wait();
}

std::string MissionArchive::Path() const { return DefaultArchivePath(); }

std::string MissionArchive::Station() const {
  return places_ ? ChooseStationName({}, *places_) : DefaultStationName();
}

void MissionArchive::Post(std::function<void()> job) {
  QMetaObject::invokeMethod(worker_, std::move(job), Qt::QueuedConnection);
}

void MissionArchive::Deliver(QObject* context, std::function<void()> done) {
  QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
}

}  // namespace quorvane::ui
