// Live reception's side of the archive against both stores: a frame is committed within the
// commit interval whatever the link does next, the receiving thread never waits for a locked or
// missing archive, an archive that cannot be opened is tried again until it can, and what is kept
// for it is bounded and counted when it does not get there.
#include "archive/live_archive_writer.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/archive_store_fixture.h"
#include "archive/pass_list.h"
#include "capture/reception_time.h"
#include "cli/cli_harness.h"

namespace quorvane::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using SteadyClock = std::chrono::steady_clock;

// Polls `done` until it holds or `limit` has passed; the last answer.
bool WaitFor(const std::function<bool()>& done, milliseconds limit = milliseconds(8000)) {
  const auto giveUp = SteadyClock::now() + limit;
  while (!done() && SteadyClock::now() < giveUp) std::this_thread::sleep_for(milliseconds(20));
  return done();
}

// What the writer tells, gathered from its thread.
class Told {
 public:
  LiveArchiveWriter::Tell Sink() {
    return [this](const std::string& text) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(text);
    };
  }
  std::vector<std::string> Lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
  }
  int Count(const std::string& part) const {
    int count = 0;
    for (const std::string& line : Lines()) count += line.find(part) != std::string::npos;
    return count;
  }
  std::string All() const {
    std::string all;
    for (const std::string& line : Lines()) all += line + "\n";
    return all;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Retries quick enough for a test; the rest as a live run has it.
LiveArchiveLimits QuickRetries() {
  LiveArchiveLimits limits;
  limits.firstRetry = milliseconds(100);
  limits.longestRetry = milliseconds(300);
  return limits;
}

class LiveArchiveWriterTest : public ArchiveStoreTest {
 protected:
  // `count` frames, each after the time tag the live feed would have put before it.
  void Feed(LiveArchiveWriter& writer, int count, int seed = 0) {
    const FrameSet frames = MakeFrames(count, MissionDay(), seconds(1), seed);
    for (const ArchivedFrame& frame : frames.frames) {
      writer.AcceptChunk(frame.chunk, false, FormatReceptionTime(frame.rxTime));
    }
  }
  void CreateArchive() {
    const OpenedArchive opened = Open();
    ASSERT_NE(opened.archive, nullptr) << opened.failure;
  }
  std::vector<PassSummary> Passes() const {
    std::vector<PassSummary> passes;
    OpenedArchive opened = Open(ArchiveUse::Read);
    if (opened.archive) {
      ListPasses(*opened.archive, [&](const PassSummary& pass) { passes.push_back(pass); });
    }
    return passes;
  }

  Told told_;
};

// The last frames before a quiet link go in within the interval, not at the next bytes or the
// end: a crash then loses at most the interval.
TEST_P(LiveArchiveWriterTest, FramesAreCommittedWithinTheIntervalWhenNothingFollows) {
  LiveArchiveWriter writer(Name(), "", "127.0.0.1:8001", told_.Sink(), QuickRetries());
  const auto fed = SteadyClock::now();
  Feed(writer, 20);
  ASSERT_TRUE(WaitFor([&] { return CountFrames() == 20; })) << CountFrames() << told_.All();
  // Not at once: the second's frames are gathered into one transaction.
  EXPECT_GE(SteadyClock::now() - fed, milliseconds(1000));
  const LiveArchiveOutcome outcome = writer.Finish(seconds(5));
  EXPECT_EQ(outcome.added, 20);
  EXPECT_EQ(outcome.notArchived.frames, 0);
  EXPECT_TRUE(outcome.opened);
  EXPECT_TRUE(told_.Lines().empty()) << told_.All();
  // No station given: the host name, with the TNC as the source.
  const std::vector<PassSummary> passes = Passes();
  ASSERT_EQ(passes.size(), 1U);
  EXPECT_EQ(passes[0].start, MissionDay());
  EXPECT_EQ(passes[0].stations, std::set<std::string>{DefaultStationName()});
  EXPECT_EQ(ChooseStationName("DK0TU"), "DK0TU");
  EXPECT_EQ(ChooseStationName(""), DefaultStationName());
}

// A frame whose time does not read gets the machine's clock, never the epoch.
TEST_P(LiveArchiveWriterTest, AFrameWithoutAReadableTimeGetsTheClock) {
  LiveArchiveWriter writer(Name(), "JO62", "127.0.0.1:8001", told_.Sink(), QuickRetries());
  const auto before = std::chrono::time_point_cast<seconds>(std::chrono::system_clock::now());
  const Bytes frame = FrameChunk::Long().bytes();
  writer.AcceptChunk(frame, false, "");
  const LiveArchiveOutcome outcome = writer.Finish(seconds(5));
  EXPECT_EQ(outcome.added, 1);
  const std::vector<PassSummary> passes = Passes();
  ASSERT_EQ(passes.size(), 1U);
  EXPECT_GE(passes[0].start, before);
  EXPECT_LE(passes[0].start, before + seconds(5));
}

INSTANTIATE_TEST_SUITE_P(Stores, LiveArchiveWriterTest,
                         ::testing::Values(Store::Sqlite, Store::Postgres), StoreName);

using SqliteLiveArchiveWriterTest = LiveArchiveWriterTest;

// Another process holds the archive's write lock: frames are taken without waiting, kept, and
// committed once the lock is gone.
TEST_P(SqliteLiveArchiveWriterTest, ALockedArchiveNeverHoldsReceptionUp) {
  CreateArchive();
  SqliteLock lock(Name());
  LiveArchiveWriter writer(Name(), "JO62", "127.0.0.1:8001", told_.Sink(), QuickRetries());
  const auto start = SteadyClock::now();
  Feed(writer, 50);
  // Well below the archive's busy timeout of a minute: handing frames over never waits for it.
  EXPECT_LT(SteadyClock::now() - start, seconds(5));
  // The commit is due and blocked behind the lock.
  std::this_thread::sleep_for(milliseconds(1500));
  EXPECT_EQ(CountFrames(), 0);
  lock.Release();
  ASSERT_TRUE(WaitFor([&] { return CountFrames() == 50; })) << CountFrames() << told_.All();
  const LiveArchiveOutcome outcome = writer.Finish(seconds(5));
  EXPECT_EQ(outcome.added, 50);
  EXPECT_EQ(outcome.notArchived.frames, 0);
}

// The archive cannot be made at the start (its folder is missing): said once, tried again, and
// every frame kept meanwhile goes in once the folder is there.
TEST_P(SqliteLiveArchiveWriterTest, AnArchiveThatCannotBeOpenedAtTheStartIsTriedAgain) {
  const std::string later = (folder_ / "later/mission.sqlite").string();
  LiveArchiveWriter writer(later, "JO62", "127.0.0.1:8001", told_.Sink(), QuickRetries());
  Feed(writer, 30);
  ASSERT_TRUE(WaitFor([&] { return told_.Count("\"" + later + "\"") == 1; })) << told_.All();
  // Several retries fail in this time; the reason is said once.
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_EQ(told_.Lines().size(), 1U) << told_.All();
  EXPECT_NE(told_.All().find("Reception and the recording go on"), std::string::npos)
      << told_.All();
  EXPECT_FALSE(writer.Archiving());

  std::filesystem::create_directory(folder_ / "later");
  ASSERT_TRUE(WaitFor([&] { return writer.Archiving(); })) << told_.All();
  const LiveArchiveOutcome outcome = writer.Finish(seconds(5));
  EXPECT_EQ(outcome.added, 30);
  EXPECT_EQ(outcome.notArchived.frames, 0);
  EXPECT_EQ(told_.Count("takes frames again"), 1) << told_.All();
}

// A file that is not an archive is refused as it always is, said once however often it is
// tried, and left as it was; the frames are counted as not archived with their times.
TEST_P(SqliteLiveArchiveWriterTest, ARefusedFileIsSaidOnceAndNeverWritten) {
  const std::string text(5000, 'x');
  WriteFileBytes(Name(), Bytes(text.begin(), text.end()));
  LiveArchiveWriter writer(Name(), "JO62", "127.0.0.1:8001", told_.Sink(), QuickRetries());
  Feed(writer, 10);
  ASSERT_TRUE(WaitFor([&] { return !told_.Lines().empty(); }));
  std::this_thread::sleep_for(milliseconds(1200));
  const LiveArchiveOutcome outcome = writer.Finish(seconds(5));
  EXPECT_EQ(told_.Lines().size(), 1U) << told_.All();
  EXPECT_NE(told_.All().find("Cannot open the archive \"" + Name() + "\""), std::string::npos)
      << told_.All();
  EXPECT_FALSE(outcome.opened);
  EXPECT_EQ(outcome.notArchived.frames, 10);
  EXPECT_EQ(outcome.notArchived.first, MissionDay());
  EXPECT_EQ(outcome.notArchived.last, MissionDay() + seconds(9));
  EXPECT_EQ(ReadBytes(Name()), Bytes(text.begin(), text.end()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

// Behind a lock the kept frames stop at the bound; those beyond it and those still held when the
// end cannot wait longer are counted with their times, and the overflow is said once.
TEST_P(SqliteLiveArchiveWriterTest, WhatIsKeptIsBoundedAndWhatIsLeftOutIsCounted) {
  CreateArchive();
  LiveArchiveLimits limits = QuickRetries();
  limits.queuedFrames = 10;
  auto lock = std::make_unique<SqliteLock>(Name());
  LiveArchiveWriter writer(Name(), "JO62", "127.0.0.1:8001", told_.Sink(), limits);
  Feed(writer, 25);
  ASSERT_TRUE(WaitFor([&] { return told_.Count("does not keep up") == 1; })) << told_.All();
  const LiveArchiveOutcome outcome = writer.Finish(milliseconds(300));
  EXPECT_EQ(outcome.notArchived.frames, 25);
  EXPECT_EQ(outcome.notArchived.first, MissionDay());
  EXPECT_EQ(outcome.notArchived.last, MissionDay() + seconds(24));
  EXPECT_EQ(outcome.added, 0);
  lock.reset();
  // The store call under way at the end may still commit the ten it held, never more.
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_LE(CountFrames(), 10);
  EXPECT_EQ(told_.Count("does not keep up"), 1) << told_.All();
}

// Bytes bound the queue as frames do.
TEST_P(SqliteLiveArchiveWriterTest, QueuedBytesAreBoundedToo) {
  CreateArchive();
  LiveArchiveLimits limits = QuickRetries();
  limits.queuedBytes = 3 * FrameChunk::Long().bytes().size();
  SqliteLock lock(Name());
  LiveArchiveWriter writer(Name(), "JO62", "127.0.0.1:8001", told_.Sink(), limits);
  Feed(writer, 8);
  const LiveArchiveOutcome outcome = writer.Finish(milliseconds(200));
  EXPECT_EQ(outcome.notArchived.frames, 8);
  EXPECT_EQ(told_.Count("does not keep up"), 1) << told_.All();
}

INSTANTIATE_TEST_SUITE_P(Stores, SqliteLiveArchiveWriterTest, ::testing::Values(Store::Sqlite),
                         StoreName);

// The PostgreSQL server of the test run (pg_virtualenv's cluster on PGPORT), stopped and started
// by its cluster tools as an administrator would.
class ServerControl {
 public:
  ServerControl() {
    const char* port = std::getenv("PGPORT");
    std::FILE* list = ::popen("pg_lsclusters --no-header", "r");
    if (!list || !port) return;
    char line[512];
    while (std::fgets(line, sizeof line, list)) {
      char version[32], name[128];
      int clusterPort = 0;
      if (std::sscanf(line, "%31s %127s %d", version, name, &clusterPort) == 3 &&
          std::to_string(clusterPort) == port) {
        cluster_ = std::string(version) + " " + name;
      }
    }
    ::pclose(list);
  }
  ~ServerControl() {
    if (stopped_) Start();
  }
  bool Known() const { return !cluster_.empty(); }
  bool Stop() {
    stopped_ = std::system(("pg_ctlcluster " + cluster_ + " stop -m fast").c_str()) == 0;
    return stopped_;
  }
  bool Start() {
    const bool started = std::system(("pg_ctlcluster " + cluster_ + " start").c_str()) == 0;
    stopped_ = !started;
    return started;
  }

 private:
  std::string cluster_;
  bool stopped_ = false;
};

using PostgresLiveArchiveWriterTest = LiveArchiveWriterTest;

// The server goes down in the middle of a pass and comes back: the frames received meanwhile
// wait, and archiving resumes by itself.
TEST_P(PostgresLiveArchiveWriterTest, ArchivingResumesWhenTheServerIsBack) {
  ServerControl server;
  ASSERT_TRUE(server.Known()) << "no cluster on PGPORT: run through run_with_postgres.sh";
  LiveArchiveWriter writer(Name(), "JO62", "127.0.0.1:8001", told_.Sink(), QuickRetries());
  Feed(writer, 10);
  ASSERT_TRUE(WaitFor([&] { return CountFrames() == 10; })) << told_.All();

  ASSERT_TRUE(server.Stop());
  Feed(writer, 15, 1);
  ASSERT_TRUE(WaitFor([&] { return told_.Count("Cannot add to the archive") == 1; }))
      << told_.All();
  EXPECT_FALSE(writer.Archiving());
  // Retries fail while it is down; the outage is said once.
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_EQ(told_.Lines().size(), 1U) << told_.All();

  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(WaitFor([&] { return CountFrames() == 25; })) << CountFrames() << told_.All();
  const LiveArchiveOutcome outcome = writer.Finish(seconds(5));
  EXPECT_EQ(outcome.added, 25);
  EXPECT_EQ(outcome.notArchived.frames, 0);
  EXPECT_EQ(told_.Count("takes frames again"), 1) << told_.All();
}

// A server that is down when reception starts: the frames wait for it.
TEST_P(PostgresLiveArchiveWriterTest, AServerDownAtTheStartIsTriedUntilItIsUp) {
  ServerControl server;
  ASSERT_TRUE(server.Known()) << "no cluster on PGPORT: run through run_with_postgres.sh";
  ASSERT_TRUE(server.Stop());
  LiveArchiveWriter writer(Name(), "JO62", "127.0.0.1:8001", told_.Sink(), QuickRetries());
  Feed(writer, 12);
  ASSERT_TRUE(WaitFor([&] { return told_.Count("Cannot open the archive") == 1; })) << told_.All();
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(WaitFor([&] { return CountFrames() == 12; })) << CountFrames() << told_.All();
  const LiveArchiveOutcome outcome = writer.Finish(seconds(5));
  EXPECT_EQ(outcome.added, 12);
  EXPECT_TRUE(outcome.opened);
  EXPECT_EQ(told_.Lines().size(), 2U) << told_.All();
}

INSTANTIATE_TEST_SUITE_P(Stores, PostgresLiveArchiveWriterTest, ::testing::Values(Store::Postgres),
                         StoreName);

struct NotArchivedCase {
  std::string name;
  std::string archive;
  std::string recording;
  std::string text;
};

class NotArchivedTextTest : public ::testing::TestWithParam<NotArchivedCase> {};

TEST_P(NotArchivedTextTest, NamesTheFramesAndTheCommandThatAddsThem) {
  NotArchived notArchived;
  notArchived.Note(MissionDay() + seconds(19));
  notArchived.Note(MissionDay());
  notArchived.Note(MissionDay() + seconds(5));
  EXPECT_EQ(NotArchivedText(notArchived, GetParam().archive, GetParam().recording),
            GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NotArchivedTextTest,
    ::testing::Values(
        NotArchivedCase{"Plain", "mission.sqlite", "rx-20261102-060000.kss",
                        "3 frames received from 2026-11-02 06:00:00 to 2026-11-02 06:00:19 are "
                        "not in the archive \"mission.sqlite\"; the recording "
                        "\"rx-20261102-060000.kss\" holds them: add it with quorvane-decode "
                        "--archive mission.sqlite rx-20261102-060000.kss"},
        // Words a shell would split or expand are quoted, a quote inside them too.
        NotArchivedCase{"Quoted", "/srv/my archive.sqlite", "/tmp/it's $HOME.kss",
                        "3 frames received from 2026-11-02 06:00:00 to 2026-11-02 06:00:19 are "
                        "not in the archive \"/srv/my archive.sqlite\"; the recording \"/tmp/it's "
                        "$HOME.kss\" holds them: add it with quorvane-decode --archive "
                        "'/srv/my archive.sqlite' '/tmp/it'\\''s $HOME.kss'"},
        // Neither the user nor the password shows, in the command either.
        NotArchivedCase{"PostgresUri", "postgresql://station:s3cret@db.example.org/mission",
                        "rx.kss",
                        "3 frames received from 2026-11-02 06:00:00 to 2026-11-02 06:00:19 are "
                        "not in the archive \"postgresql://db.example.org/mission\"; the "
                        "recording \"rx.kss\" holds them: add it with quorvane-decode --archive "
                        "postgresql://db.example.org/mission rx.kss"}),
    [](const ::testing::TestParamInfo<NotArchivedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvane::testing
