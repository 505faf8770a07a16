#include "archive/live_archive_writer.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "archive/archive_intake.h"
#include "capture/frame_line.h"
#include "capture/reception_time.h"

namespace quorvane {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct QueuedFrame {
  std::chrono::sys_seconds rxTime;
  SteadyClock::time_point arrived;
  std::vector<std::uint8_t> chunk;
};

NotArchived Span(const std::deque<QueuedFrame>& frames) {
  NotArchived span;
  for (const QueuedFrame& frame : frames) span.Note(frame.rxTime);
  return span;
}

// A word of a command line as a POSIX shell reads it back: quoted unless it is plainly safe.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 ||
           std::string_view("/._-+:,@%=").find(static_cast<char>(c)) != std::string_view::npos;
  });
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

void NotArchived::Note(std::chrono::sys_seconds time) {
  if (frames == 0 || time < first) first = time;
  if (frames == 0 || time > last) last = time;
  ++frames;
}

void NotArchived::Add(const NotArchived& other) {
  if (other.frames == 0) return;
  if (frames == 0 || other.first < first) first = other.first;
  if (frames == 0 || other.last > last) last = other.last;
  frames += other.frames;
}

struct LiveArchiveWriter::State {
  // Set before the thread starts, never changed.
  std::string name;
  std::string shownName;
  FrameSource source;
  Tell tell;
  std::function<void()> added;
  LiveArchiveLimits limits;

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable ended;
  // Guarded by `mutex`. The held counts take in the frames the thread has taken to commit, so
  // the bounds hold for everything kept for the archive.
  std::deque<QueuedFrame> queue;
  std::size_t heldFrames = 0;
  std::size_t heldBytes = 0;
  NotArchived dropped;
  NotArchived taken;
  bool overflowing = false;
  bool overflowToTell = false;
  bool finishing = false;
  bool done = false;
  bool opened = false;
  bool archiving = false;
  long long added_ = 0;
  long long alreadyThere = 0;

  // Held while a message or the added callback runs, and when the run gives the thread up, so
  // that nothing is called once Finish has returned.
  std::mutex callbackMutex;
  bool abandoned = false;

  // The receiving thread's cache of the time tag last parsed.
  std::string tagText;
  std::optional<std::chrono::sys_seconds> tagTime;

  void Run();

 private:
  // The thread's own.
  std::unique_ptr<FrameArchive> archive_;
  std::deque<QueuedFrame> unsaved_;
  std::optional<SteadyClock::time_point> retryAt_;
  std::chrono::milliseconds retryDelay_{0};
  bool failing_ = false;

  bool Open();
  void Fail(const std::string& reason);
  void CommitUnsaved();
  // Calls `call` unless Finish gave the thread up; false when it did.
  bool Callback(const std::function<void()>& call);
  void Say(const std::string& text) {
    if (tell) Callback([&] { tell(text); });
  }
};

void LiveArchiveWriter::State::Run() {
  retryDelay_ = limits.firstRetry;
  // Opened at once, so an unavailable archive is said before the first frame.
  Open();
  bool sawFinishing = false;
  while (true) {
    std::unique_lock lock(mutex);
    while (true) {
      if (overflowToTell) {
        overflowToTell = false;
        lock.unlock();
        Say("The archive \"" + shownName +
            "\" does not keep up with reception: frames beyond the " +
            std::to_string(limits.queuedFrames) + " frames or " +
            std::to_string(limits.queuedBytes >> 20) +
            " MiB kept for it are not archived until it catches up (the recording keeps them).");
        lock.lock();
        continue;
      }
      if (abandoned) return;
      if (finishing && !sawFinishing) {
        // One attempt at once at the end, whatever the wait before the next retry.
        sawFinishing = true;
        retryAt_.reset();
      }
      const bool haveFrames = !queue.empty() || !unsaved_.empty();
      if (!haveFrames && finishing) {
        // Closed before the end is told, so the connection never outlives the run's wait.
        lock.unlock();
        archive_.reset();
        lock.lock();
        done = true;
        ended.notify_all();
        return;
      }
      const auto now = SteadyClock::now();
      std::optional<SteadyClock::time_point> due;
      if (haveFrames) {
        const auto oldest = unsaved_.empty() ? queue.front().arrived : unsaved_.front().arrived;
        due = finishing ? now : oldest + limits.commitInterval;
        if (retryAt_) due = std::max(*due, *retryAt_);
      } else if (!archive_ && retryAt_) {
        // Kept trying without frames too, so the archive is known to be back before they come.
        due = retryAt_;
      }
      if (due && now >= *due) break;
      if (due) {
        wake.wait_until(lock, *due);
      } else {
        wake.wait(lock);
      }
    }
    taken.Add(Span(queue));
    std::move(queue.begin(), queue.end(), std::back_inserter(unsaved_));
    queue.clear();
    const bool lastAttempt = finishing;
    lock.unlock();
    retryAt_.reset();
    if (archive_ || Open()) CommitUnsaved();
    if (lastAttempt && failing_) {
      // The end does not wait for a retry: what is left is counted as not archived.
      archive_.reset();
      const std::lock_guard ending(mutex);
      done = true;
      ended.notify_all();
      return;
    }
  }
}

bool LiveArchiveWriter::State::Open() {
  std::string problem;
  archive_ = OpenArchiveForAdding(name, source.station, problem);
  if (!archive_) {
    Fail(problem);
    return false;
  }
  {
    const std::lock_guard lock(mutex);
    opened = true;
    archiving = true;
  }
  if (failing_) {
    Say("The archive \"" + shownName + "\" takes frames again: archiving goes on.");
  }
  failing_ = false;
  retryDelay_ = limits.firstRetry;
  return true;
}

void LiveArchiveWriter::State::Fail(const std::string& reason) {
  // Opened again for the next attempt: a connection the server dropped, or a file whose lock
  // outlasted the busy timeout, starts afresh.
  archive_.reset();
  {
    const std::lock_guard lock(mutex);
    archiving = false;
  }
  // Said once per outage: the retries that fail after it say nothing.
  if (!failing_) {
    Say(reason +
        " Reception and the recording go on; the frames wait for the archive, which is "
        "tried again until it takes them.");
  }
  failing_ = true;
  retryAt_ = SteadyClock::now() + retryDelay_;
  retryDelay_ = std::min(retryDelay_ * 2, limits.longestRetry);
}

void LiveArchiveWriter::State::CommitUnsaved() {
  std::vector<ArchivedFrame> batch;
  while (!unsaved_.empty()) {
    // One transaction takes at most what an add of captures does.
    batch.clear();
    std::size_t bytes = 0;
    for (const QueuedFrame& frame : unsaved_) {
      if (batch.size() >= ArchiveIntake::kBatchFrames ||
          (!batch.empty() && bytes + frame.chunk.size() > ArchiveIntake::kBatchBytes)) {
        break;
      }
      batch.push_back({frame.rxTime, KindOfChunk(frame.chunk), frame.chunk});
      bytes += frame.chunk.size();
    }
    const AddResult result = archive_->AddBatch(source, batch);
    if (!result.ok) {
      Fail("Cannot add to the archive \"" + shownName + "\": " + result.reason +
           ". Batches committed before are kept.");
      return;
    }
    unsaved_.erase(unsaved_.begin(), unsaved_.begin() + static_cast<long>(batch.size()));
    {
      const std::lock_guard lock(mutex);
      heldFrames -= batch.size();
      heldBytes -= bytes;
      added_ += result.added;
      alreadyThere += result.alreadyThere;
      taken = Span(unsaved_);
      if (heldFrames == 0) overflowing = false;
    }
    if (added && result.added > 0) Callback(added);
  }
}

bool LiveArchiveWriter::State::Callback(const std::function<void()>& call) {
  const std::lock_guard lock(callbackMutex);
  if (abandoned) return false;
  call();
  return true;
}

LiveArchiveWriter::LiveArchiveWriter(std::string name, std::string station, std::string source,
                                     Tell tell, LiveArchiveLimits limits,
                                     std::function<void()> added)
    : state_(std::make_shared<State>()) {
  state_->shownName = DisplayArchiveName(name);
  state_->name = std::move(name);
  state_->source = {std::move(source), ChooseStationName(station)};
  state_->tell = std::move(tell);
  state_->added = std::move(added);
  state_->limits = limits;
  // The thread shares the state: it may outlive the writer when a store call outlasts Finish.
  std::thread([state = state_] { state->Run(); }).detach();
}

LiveArchiveWriter::~LiveArchiveWriter() {
  if (!finished_) Finish(std::chrono::milliseconds(0));
}

void LiveArchiveWriter::AcceptChunk(std::span<const std::uint8_t> chunk, bool isTimeTag,
                                    const std::string& lastRxTime) {
  // Time tags only set the time of the frames after them; lastRxTime carries it.
  if (isTimeTag || finished_) return;
  State& state = *state_;
  if (lastRxTime != state.tagText) {
    state.tagText = lastRxTime;
    state.tagTime = ParseReceptionTime(lastRxTime);
  }
  const auto rxTime = state.tagTime.value_or(
      std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
  const std::lock_guard lock(state.mutex);
  if (state.heldFrames + 1 > state.limits.queuedFrames ||
      state.heldBytes + chunk.size() > state.limits.queuedBytes) {
    state.dropped.Note(rxTime);
    if (!state.overflowing) {
      state.overflowing = true;
      state.overflowToTell = true;
      state.wake.notify_one();
    }
    return;
  }
  const bool wasEmpty = state.queue.empty();
  state.queue.push_back({rxTime, SteadyClock::now(), {chunk.begin(), chunk.end()}});
  ++state.heldFrames;
  state.heldBytes += chunk.size();
  // The thread sets its commit time by the oldest frame; later ones change nothing.
  if (wasEmpty) state.wake.notify_one();
}

LiveArchiveOutcome LiveArchiveWriter::Finish(std::chrono::milliseconds wait) {
  finished_ = true;
  State& state = *state_;
  std::unique_lock lock(state.mutex);
  state.finishing = true;
  state.wake.notify_all();
  const bool done = state.ended.wait_for(lock, wait, [&] { return state.done; });
  LiveArchiveOutcome outcome;
  outcome.added = state.added_;
  outcome.alreadyThere = state.alreadyThere;
  outcome.opened = state.opened;
  outcome.notArchived = state.dropped;
  // What the thread has left, or still holds when a store call outlasts the wait (that call may
  // yet commit them: adding the recording afterwards finds those frames there).
  outcome.notArchived.Add(state.taken);
  outcome.notArchived.Add(Span(state.queue));
  lock.unlock();
  if (!done) {
    const std::lock_guard callbacks(state.callbackMutex);
    const std::lock_guard again(state.mutex);
    state.abandoned = true;
    state.wake.notify_all();
  }
  return outcome;
}

bool LiveArchiveWriter::Archiving() const {
  const std::lock_guard lock(state_->mutex);
  return state_->archiving;
}

std::string NotArchivedText(const NotArchived& notArchived, const std::string& archiveName,
                            const std::string& recordingPath) {
  const std::string shown = DisplayArchiveName(archiveName);
  return std::to_string(notArchived.frames) + " frames received from " +
         FormatReceptionTime(notArchived.first) + " to " + FormatReceptionTime(notArchived.last) +
         " are not in the archive \"" + shown + "\"; the recording \"" + recordingPath +
         "\" holds them: add it with quorvane-decode --archive " + ShellWord(shown) + " " +
         ShellWord(recordingPath);
}

}  // namespace quorvane
