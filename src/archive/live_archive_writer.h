#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "archive/archive_feed.h"

namespace quorvane {

// Frames live reception received that are not in the archive: how many, and the reception
// times of the first and the last of them (meaningful when `frames` is above 0).
struct NotArchived {
  long long frames = 0;
  std::chrono::sys_seconds first{};
  std::chrono::sys_seconds last{};

  void Note(std::chrono::sys_seconds time);
  void Add(const NotArchived& other);
};

// How much live reception keeps for an archive that does not take frames, and how it waits.
struct LiveArchiveLimits {
  // Frames and their bytes waiting for the archive at most, those being committed included: a
  // minute of a flood, or an hour of an ordinary pass. Frames that arrive beyond either are not
  // archived (counted, the recording keeps them): memory never grows with an outage.
  std::size_t queuedFrames = 200'000;
  std::size_t queuedBytes = 64 << 20;
  // A frame is committed at most this long after it arrived, whatever the link does next.
  std::chrono::milliseconds commitInterval = kLiveCommitInterval;
  // An archive that cannot be opened or written is tried again after `firstRetry`, doubled after
  // every further failure up to `longestRetry`.
  std::chrono::milliseconds firstRetry{1000};
  std::chrono::milliseconds longestRetry{30000};
};

// What a live run's archive came to.
struct LiveArchiveOutcome {
  long long added = 0;
  long long alreadyThere = 0;
  NotArchived notArchived;
  // False when the archive could not be opened at any time during the run.
  bool opened = false;
};

// Live reception's side of the archive, shared by both front ends: reception hands every chunk
// over and never waits for the archive. A thread of its own opens the archive, commits each
// frame at most `commitInterval` after it arrived, waits out a lock or an outage and retries
// (closing and opening the archive again, so a restarted server is found), and tells what
// happens to it through `tell`: the archive unavailable (once per reason, not at every retry),
// available again, or not keeping up. Frames wait for it in a queue bounded by LiveArchiveLimits.
//
//   LiveArchiveWriter writer(archive, station, "127.0.0.1:8001", [](const std::string& text) {
//     PrintMessage(stderr, text);  // called on the writer's thread
//   });
//   hooks.onChunk = [&](auto chunk, bool isTimeTag) {
//     writer.AcceptChunk(chunk, isTimeTag, state.LastRxTime);
//   };
//   ...
//   const LiveArchiveOutcome outcome = writer.Finish(std::chrono::seconds(5));
class LiveArchiveWriter {
 public:
  using Tell = std::function<void(const std::string& message)>;

  // Starts the thread, which opens the archive `name` (creating it, as an add does) at once.
  // `added`, when given, is called on the writer's thread after every commit that added frames.
  LiveArchiveWriter(std::string name, std::string station, std::string source, Tell tell,
                    LiveArchiveLimits limits = {}, std::function<void()> added = {});
  // Finishes with no wait for frames still queued.
  ~LiveArchiveWriter();
  LiveArchiveWriter(const LiveArchiveWriter&) = delete;
  LiveArchiveWriter& operator=(const LiveArchiveWriter&) = delete;

  // A chunk as the live feed hands it on; `lastRxTime` is the reception time in effect (a frame
  // without a readable one gets the machine's clock). Never waits for the archive.
  void AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                   const std::string& lastRxTime);

  // Takes no more frames and commits what is queued, waiting at most `wait` for the archive;
  // frames still not committed then are counted as not archived. The thread is left to end on
  // its own when a store call outlasts the wait (a lock within the busy timeout). Called once.
  LiveArchiveOutcome Finish(std::chrono::milliseconds wait);

  // True while the archive is open and its last commit succeeded (the window's status note).
  bool Archiving() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  bool finished_ = false;
};

// The message for frames that did not reach the archive, with the command that adds them from
// the recording:
// "20 frames received from 2026-11-02 06:00:00 to 2026-11-02 06:00:19 are not in the archive
// "mission.sqlite"; the recording "rx.kss" holds them: add it with
// quorvane-decode --archive mission.sqlite rx.kss"
std::string NotArchivedText(const NotArchived& notArchived, const std::string& archiveName,
                            const std::string& recordingPath);

}  // namespace quorvane
