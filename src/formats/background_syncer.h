#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorvane {

// Syncs the data of an open file on a thread of its own whenever asked, so that a long file
// reaches the disk while it is still being written and the sync before its rename only waits
// for the last part. The descriptor must stay open until Finish has returned.
class BackgroundSyncer {
 public:
  explicit BackgroundSyncer(int descriptor);
  ~BackgroundSyncer();  // as Finish, with the error dropped
  BackgroundSyncer(const BackgroundSyncer&) = delete;
  BackgroundSyncer& operator=(const BackgroundSyncer&) = delete;

  // Asks for everything written to the descriptor so far to be synced; returns at once. Asks
  // made while a sync runs are served by one more sync after it.
  void Request();
  // Waits for a sync in progress and ends the thread. Returns the first error of a sync (an
  // errno value), or 0: the system reports a failed write back only once, so a later sync of
  // the same file may not see it again.
  int Finish();

 private:
  void Run();

  const int descriptor_;
  std::mutex mutex_;
  std::condition_variable requested_;
  bool pending_ = false;
  bool stopping_ = false;
  int firstError_ = 0;
  std::thread thread_;
};

}  // namespace quorvane
