#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>
#include <thread>
#include <tuple>

#include "archive/archive_intake.h"
#include "archive/archive_store_fixture.h"
#include "archive/checked_range_read.h"
#include "archive/pass_list.h"
#include "capture/reception_time.h"

namespace quorvane::testing {
namespace {

using std::chrono::seconds;

FrameSource Source(std::string name, std::string station = "JO62") {
  return {std::move(name), std::move(station)};
}

std::vector<std::pair<std::int64_t, Bytes>> ReadAll(FrameArchive& archive,
                                                    const TimeRange& range = {}) {
  std::vector<std::pair<std::int64_t, Bytes>> frames;
  const ArchiveResult read = archive.ReadRange(range, [&](const ArchivedFrame& frame) {
    frames.emplace_back(frame.rxTime.time_since_epoch().count(),
                        Bytes(frame.chunk.begin(), frame.chunk.end()));
    return true;
  });
  EXPECT_TRUE(read.ok) << read.reason;
  return frames;
}

std::vector<std::string> PassLines(FrameArchive& archive) {
  std::vector<std::string> lines;
  const ArchiveResult listed =
      ListPasses(archive, [&](const PassSummary& pass) { lines.push_back(FormatPassLine(pass)); });
  EXPECT_TRUE(listed.ok) << listed.reason;
  return lines;
}

using ArchiveCaseTest = ArchiveStoreTest;

TEST_P(ArchiveCaseTest, KeepsFramesAndReadsThemOldestFirst) {
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  EXPECT_EQ(opened.archive->SchemaVersion(), kArchiveSchemaVersion);
  FrameSet set = MakeFrames(3, MissionDay(), seconds(10));
  // Given newest first, with a short frame and an odd chunk beside the long ones.
  std::reverse(set.frames.begin(), set.frames.end());
  const Bytes shortChunk = FrameChunk::Short().Set(2, {0x55}).bytes();
  const Bytes otherChunk = HexBytes("00 41 42");
  set.frames.push_back({MissionDay() + seconds(5), ArchivedFrameKind::Short, shortChunk});
  set.frames.push_back({MissionDay() + seconds(5), ArchivedFrameKind::Other, otherChunk});
  const AddResult added = opened.archive->AddBatch(Source("a.kss"), set.frames);
  ASSERT_TRUE(added.ok) << added.reason;
  EXPECT_EQ(added.added, 5);
  EXPECT_EQ(added.alreadyThere, 0);

  const auto all = ReadAll(*opened.archive);
  const auto t0 = MissionDay().time_since_epoch().count();
  ASSERT_EQ(all.size(), 5U);
  EXPECT_EQ(all[0], std::make_pair(t0, set.chunks[0]));
  // Frames of one second in the order they were added.
  EXPECT_EQ(all[1], std::make_pair(t0 + 5, shortChunk));
  EXPECT_EQ(all[2], std::make_pair(t0 + 5, otherChunk));
  EXPECT_EQ(all[3], std::make_pair(t0 + 10, set.chunks[1]));
  EXPECT_EQ(all[4], std::make_pair(t0 + 20, set.chunks[2]));

  // Both ends of a range are included.
  const auto middle =
      ReadAll(*opened.archive, {MissionDay() + seconds(5), MissionDay() + seconds(10)});
  EXPECT_EQ(middle.size(), 3U);
  const auto tail = ReadAll(*opened.archive, {MissionDay() + seconds(11), std::nullopt});
  ASSERT_EQ(tail.size(), 1U);
  EXPECT_EQ(tail[0].second, set.chunks[2]);
  // A reader that stops is given nothing more.
  int visited = 0;
  EXPECT_TRUE(
      opened.archive->ReadRange({}, [&](const ArchivedFrame&) { return ++visited < 2; }).ok);
  EXPECT_EQ(visited, 2);
}

TEST_P(ArchiveCaseTest, AddingTheSameFramesAgainAddsNothing) {
  const FrameSet set = MakeFrames(50, MissionDay(), seconds(1));
  {
    OpenedArchive opened = Open();
    ASSERT_TRUE(opened.archive) << opened.failure;
    EXPECT_EQ(opened.archive->AddBatch(Source("a.kss"), set.frames).added, 50);
  }
  OpenedArchive reopened = Open();
  ASSERT_TRUE(reopened.archive) << reopened.failure;
  const AddResult again = reopened.archive->AddBatch(Source("a.kss"), set.frames);
  ASSERT_TRUE(again.ok) << again.reason;
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.alreadyThere, 50);
  // Repeats inside one batch are one frame too.
  const FrameSet repeated = MakeFrames(1, MissionDay() + std::chrono::hours(1), seconds(1), 7);
  const std::vector<ArchivedFrame> twice{repeated.frames[0], repeated.frames[0]};
  const AddResult inBatch = reopened.archive->AddBatch(Source("b.kss"), twice);
  EXPECT_EQ(inBatch.added, 1);
  EXPECT_EQ(inBatch.alreadyThere, 1);
  EXPECT_EQ(CountFrames(), 51);
}

TEST_P(ArchiveCaseTest, FrameHeardByTwoStationsIsKeptOnceWithBoth) {
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  const FrameSet first = MakeFrames(20, MissionDay(), seconds(2));
  const FrameSet later = MakeFrames(20, MissionDay() + seconds(5), seconds(2));
  ASSERT_EQ(opened.archive->AddBatch(Source("a.kss", "Station_7-JO62"), first.frames).added, 20);
  const AddResult second = opened.archive->AddBatch(Source("rx-b.kss", "DK0TU"), later.frames);
  ASSERT_TRUE(second.ok) << second.reason;
  EXPECT_EQ(second.added, 0);
  EXPECT_EQ(second.alreadyThere, 20);
  const std::vector<std::string> passes = PassLines(*opened.archive);
  ASSERT_EQ(passes.size(), 1U);
  EXPECT_EQ(passes[0],
            "2026-11-02 06:00:00 -> 2026-11-02 06:00:38, 20 frames, 0 short and 20 long records, "
            "stations: DK0TU, Station_7-JO62");

  // Past 30 seconds the same bytes are another frame.
  const FrameSet muchLater = MakeFrames(1, MissionDay() + seconds(69), seconds(1));
  EXPECT_EQ(opened.archive->AddBatch(Source("c.kss", "DK0TU"), muchLater.frames).added, 1);
}

// How the second copy of a frame reaches the archive.
enum class Arrival {
  // In the batch of the first copy, with no archived frame near: only the batch is compared.
  SameBatch,
  // In a batch of its own, from the same source: the archived copy is the only frame near.
  LaterBatch,
  // In a batch of its own, with a frame of other bytes archived at its second, so its neighbours
  // are looked up in the archive whether or not the first copy counts as near.
  LaterBatchBesideAnotherFrame,
  // The same as LaterBatchBesideAnotherFrame, heard by another station.
  AnotherStation,
};

struct SameFrameCase {
  const char* name;
  int apart;  // seconds from the first copy to the second; negative: the second is older
  Arrival arrival;
  bool keptOnce;
};

// Same bytes at the edge of the same-frame window, whichever way the second copy comes.
TEST_P(ArchiveCaseTest, SameBytesAreOneFrameUpToThirtySecondsApartInclusive) {
  const SameFrameCase cases[] = {
      {"SameBatch29", 29, Arrival::SameBatch, true},
      {"SameBatch30", 30, Arrival::SameBatch, true},
      {"SameBatch31", 31, Arrival::SameBatch, false},
      {"LaterBatch29", 29, Arrival::LaterBatch, true},
      {"LaterBatch30", 30, Arrival::LaterBatch, true},
      {"LaterBatch31", 31, Arrival::LaterBatch, false},
      {"LaterBatchOlderBy30", -30, Arrival::LaterBatch, true},
      {"LaterBatchOlderBy31", -31, Arrival::LaterBatch, false},
      {"BesideAnotherFrame29", 29, Arrival::LaterBatchBesideAnotherFrame, true},
      {"BesideAnotherFrame30", 30, Arrival::LaterBatchBesideAnotherFrame, true},
      {"BesideAnotherFrame31", 31, Arrival::LaterBatchBesideAnotherFrame, false},
      {"BesideAnotherFrameOlderBy30", -30, Arrival::LaterBatchBesideAnotherFrame, true},
      {"BesideAnotherFrameOlderBy31", -31, Arrival::LaterBatchBesideAnotherFrame, false},
      {"AnotherStation29", 29, Arrival::AnotherStation, true},
      {"AnotherStation30", 30, Arrival::AnotherStation, true},
      {"AnotherStation31", 31, Arrival::AnotherStation, false},
  };
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  int day = 0;
  for (const SameFrameCase& sameFrame : cases) {
    SCOPED_TRACE(sameFrame.name);
    // Each case on a day of its own, at a second that is no window boundary.
    const std::chrono::sys_seconds first = MissionDay() + std::chrono::days(++day) + seconds(17);
    const std::chrono::sys_seconds second = first + seconds(sameFrame.apart);
    const Bytes repeated =
        FrameChunk::Long().SetU32(2, 1).SetU32(6, static_cast<std::uint32_t>(day)).bytes();
    const Bytes other =
        FrameChunk::Long().SetU32(2, 2).SetU32(6, static_cast<std::uint32_t>(day)).bytes();
    const ArchivedFrame firstCopy{first, ArchivedFrameKind::Long, repeated};
    const ArchivedFrame secondCopy{second, ArchivedFrameKind::Long, repeated};
    const ArchivedFrame otherFrame{second, ArchivedFrameKind::Long, other};
    const long long keptAgain = sameFrame.keptOnce ? 0 : 1;

    std::vector<std::pair<std::int64_t, Bytes>> expected{
        {first.time_since_epoch().count(), repeated}};
    if (sameFrame.arrival == Arrival::SameBatch) {
      const std::vector<ArchivedFrame> batch{firstCopy, secondCopy};
      const AddResult added = opened.archive->AddBatch(Source("a.kss", "A"), batch);
      ASSERT_TRUE(added.ok) << added.reason;
      EXPECT_EQ(added.added, 1 + keptAgain);
      EXPECT_EQ(added.alreadyThere, 1 - keptAgain);
    } else {
      std::vector<ArchivedFrame> firstBatch{firstCopy};
      if (sameFrame.arrival != Arrival::LaterBatch) {
        firstBatch.push_back(otherFrame);
        expected.emplace_back(second.time_since_epoch().count(), other);
      }
      ASSERT_TRUE(opened.archive->AddBatch(Source("a.kss", "A"), firstBatch).ok);
      const FrameSource secondSource = sameFrame.arrival == Arrival::AnotherStation
                                           ? Source("b.kss", "B")
                                           : Source("a.kss", "A");
      const std::vector<ArchivedFrame> secondBatch{secondCopy};
      const AddResult added = opened.archive->AddBatch(secondSource, secondBatch);
      ASSERT_TRUE(added.ok) << added.reason;
      EXPECT_EQ(added.added, keptAgain);
      EXPECT_EQ(added.alreadyThere, 1 - keptAgain);
    }
    if (!sameFrame.keptOnce) expected.emplace_back(second.time_since_epoch().count(), repeated);
    // Oldest first, and frames of one second in the order they were added.
    std::ranges::stable_sort(expected, {}, &std::pair<std::int64_t, Bytes>::first);
    EXPECT_EQ(ReadAll(*opened.archive, {std::min(first, second), std::max(first, second)}),
              expected);

    if (sameFrame.arrival == Arrival::AnotherStation) {
      // A frame kept once lists both stations; two frames keep one station each.
      std::vector<std::string> stations;
      ASSERT_TRUE(opened.archive
                      ->ReadOverview([&](const FrameOverview& frame) {
                        if (frame.rxTime >= first && frame.rxTime <= second) {
                          stations.emplace_back(frame.stations);
                        }
                      })
                      .ok);
      EXPECT_EQ(stations, sameFrame.keptOnce ? std::vector<std::string>({"A\nB\n", "A\n"})
                                             : std::vector<std::string>({"A\n", "A\n", "B\n"}));
    }
  }
}

TEST_P(ArchiveCaseTest, PassesSplitWhereFramesAreMoreThanTenMinutesApart) {
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  std::vector<ArchivedFrame> frames;
  const FrameSet longs = MakeFrames(3, MissionDay(), seconds(600));
  const Bytes shortChunk = FrameChunk::Short().bytes();
  frames = longs.frames;
  frames.push_back({MissionDay() + seconds(1201 + 600), ArchivedFrameKind::Short, shortChunk});
  ASSERT_TRUE(opened.archive->AddBatch(Source("a.kss", "B"), frames).ok);
  ASSERT_TRUE(opened.archive->AddBatch(Source("b.kss", "A"), std::span(frames).subspan(3)).ok);
  EXPECT_EQ(PassLines(*opened.archive),
            (std::vector<std::string>{
                "2026-11-02 06:00:00 -> 2026-11-02 06:20:00, 3 frames, 0 short and 3 long records, "
                "stations: B",
                "2026-11-02 06:30:01 -> 2026-11-02 06:30:01, 1 frame, 1 short and 0 long records, "
                "stations: A, B"}));
}

TEST_P(ArchiveCaseTest, NewerSchemaOpensReadOnly) {
  const FrameSet set = MakeFrames(4, MissionDay(), seconds(1));
  {
    OpenedArchive opened = Open();
    ASSERT_TRUE(opened.archive) << opened.failure;
    ASSERT_TRUE(opened.archive->AddBatch(Source("a.kss"), set.frames).ok);
  }
  const std::string later = std::to_string(kArchiveSchemaVersion + 1);
  ExecuteSql((GetParam() == Store::Sqlite ? "PRAGMA user_version = " + later + "; " : "") +
             "UPDATE archive_schema SET version = " + later);
  OpenedArchive newer = Open();
  ASSERT_TRUE(newer.archive) << newer.failure;
  EXPECT_TRUE(newer.archive->ReadOnly());
  EXPECT_NE(newer.notice.find("schema version " + later + ", newer than this program's " +
                              std::to_string(kArchiveSchemaVersion)),
            std::string::npos)
      << newer.notice;
  const FrameSet more = MakeFrames(4, MissionDay() + std::chrono::hours(2), seconds(1));
  const AddResult refused = newer.archive->AddBatch(Source("b.kss"), more.frames);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(ReadAll(*newer.archive).size(), 4U);
  EXPECT_EQ(CountFrames(), 4);
}

// The SQLite store keeps two marks of the schema version (the header's user_version and the
// version table), the PostgreSQL store one; a newer version in any of them makes the archive
// read-only in either store, with the governing version in the notice.
TEST_P(ArchiveCaseTest, ANewerVersionInAnyMarkOpensReadOnly) {
  const FrameSet set = MakeFrames(4, MissionDay(), seconds(1));
  {
    OpenedArchive opened = Open();
    ASSERT_TRUE(opened.archive) << opened.failure;
    ASSERT_TRUE(opened.archive->AddBatch(Source("a.kss"), set.frames).ok);
  }
  const bool sqlite = GetParam() == Store::Sqlite;
  const std::string current = std::to_string(kArchiveSchemaVersion);
  const std::string later = std::to_string(kArchiveSchemaVersion + 1);
  struct Mark {
    const char* where;
    std::string newer;
    std::string undo;
  };
  std::vector<Mark> marks{{"the version table", "UPDATE archive_schema SET version = " + later,
                           "UPDATE archive_schema SET version = " + current}};
  if (sqlite) {
    marks.push_back(
        {"the header", "PRAGMA user_version = " + later, "PRAGMA user_version = " + current});
  }
  const FrameSet more = MakeFrames(4, MissionDay() + std::chrono::hours(2), seconds(1));
  for (const Mark& mark : marks) {
    SCOPED_TRACE(mark.where);
    ExecuteSql(mark.newer);
    for (const ArchiveUse use : {ArchiveUse::Add, ArchiveUse::Read}) {
      OpenedArchive newer = Open(use);
      ASSERT_TRUE(newer.archive) << newer.failure;
      EXPECT_TRUE(newer.archive->ReadOnly());
      EXPECT_EQ(newer.archive->SchemaVersion(), kArchiveSchemaVersion + 1);
      EXPECT_NE(
          newer.notice.find("schema version " + later + ", newer than this program's " + current),
          std::string::npos)
          << newer.notice;
      EXPECT_FALSE(newer.archive->AddBatch(Source("b.kss"), more.frames).ok);
      EXPECT_FALSE(newer.archive->RebuildSummaries().ok);
      EXPECT_EQ(ReadAll(*newer.archive).size(), 4U);
    }
    EXPECT_EQ(CountFrames(), 4);
    ExecuteSql(mark.undo);
  }
  OpenedArchive current_ = Open();
  ASSERT_TRUE(current_.archive) << current_.failure;
  EXPECT_FALSE(current_.archive->ReadOnly());
  EXPECT_EQ(current_.archive->AddBatch(Source("b.kss"), more.frames).added, 4);
}

// A store may read a range short without any error (a damaged index page skips the rows it
// points to): a read whose frames fall short of what the summaries count for a bucket it holds
// whole fails as damage, naming the bucket.
TEST_P(ArchiveCaseTest, RangeReadShortOfTheSummariesFailsAsDamaged) {
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  FrameSet set = MakeFrames(600, MissionDay(), seconds(1));
  const Bytes shortChunk = FrameChunk::Short().bytes();
  const Bytes otherChunk = HexBytes("00 41 42");
  set.frames.push_back({MissionDay() + seconds(150), ArchivedFrameKind::Short, shortChunk});
  set.frames.push_back({MissionDay() + seconds(150), ArchivedFrameKind::Other, otherChunk});
  ASSERT_TRUE(opened.archive->AddBatch(Source("a.kss"), set.frames).ok);
  ASSERT_TRUE(opened.archive->SummariesCurrent());
  const auto count = [&](const TimeRange& range, std::string& reason) {
    long long frames = 0;
    const ArchiveResult read = ReadRangeChecked(*opened.archive, range, [&](const ArchivedFrame&) {
      ++frames;
      return true;
    });
    reason = read.reason;
    return read.ok ? frames : -1;
  };
  const auto at = [](int second) { return MissionDay() + seconds(second); };
  struct Case {
    TimeRange range;
    long long frames;
  };
  std::string reason;
  // Ranges that cut buckets at either end or at none read as they are.
  for (const Case& healthy :
       {Case{{}, 602}, Case{{at(30), at(150)}, 123}, Case{{at(120), at(179)}, 62},
        Case{{std::nullopt, at(299)}, 302}, Case{{at(599), std::nullopt}, 1}}) {
    EXPECT_EQ(count(healthy.range, reason), healthy.frames) << reason;
  }

  const std::int64_t t0 = MissionDay().time_since_epoch().count();
  ExecuteSql("DELETE FROM frames WHERE rx_time BETWEEN " + std::to_string(t0 + 130) + " AND " +
             std::to_string(t0 + 134));
  for (const TimeRange& range : {TimeRange{}, TimeRange{at(60), at(239)}}) {
    EXPECT_EQ(count(range, reason), -1);
    EXPECT_EQ(reason,
              "the archive is damaged (55 of the 60 frames its summaries count from 2026-11-02 "
              "06:02:00 to 2026-11-02 06:02:59 could be read)");
  }
  // A reader that stops early took only part of the range.
  int visited = 0;
  EXPECT_TRUE(ReadRangeChecked(*opened.archive, {}, [&](const ArchivedFrame&) {
                return ++visited < 10;
              }).ok);
  EXPECT_EQ(visited, 10);
}

TEST_P(ArchiveCaseTest, SigkillDuringALargeAddKeepsCommittedBatchesAndAddingAgainCompletes) {
  constexpr int kFrames = 60000;
  constexpr std::size_t kBatch = 2000;
  const FrameSet set = MakeFrames(kFrames, MissionDay(), seconds(1));
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    OpenedArchive opened = Open();
    if (!opened.archive) ::_exit(3);
    // Reports the frames committed after each batch, then goes on.
    struct Reporting : FrameArchive {
      FrameArchive& inner;
      int fd;
      long long committed = 0;
      Reporting(FrameArchive& a, int f) : inner(a), fd(f) {}
      ArchiveResult KeepCaptureTime(const std::string& d, std::chrono::sys_seconds p,
                                    std::chrono::sys_seconds& k) override {
        return inner.KeepCaptureTime(d, p, k);
      }
      AddResult AddBatch(const FrameSource& s, std::span<const ArchivedFrame> f) override {
        AddResult r = inner.AddBatch(s, f);
        committed += r.added;
        if (::write(fd, &committed, sizeof committed) != sizeof committed) ::_exit(4);
        return r;
      }
      ArchiveResult ReadRange(const TimeRange& r,
                              const std::function<bool(const ArchivedFrame&)>& v) override {
        return inner.ReadRange(r, v);
      }
      ArchiveResult ReadOverview(const std::function<void(const FrameOverview&)>& v) override {
        return inner.ReadOverview(v);
      }
      int SchemaVersion() const override { return inner.SchemaVersion(); }
      bool ReadOnly() const override { return inner.ReadOnly(); }
      bool SummariesCurrent() const override { return inner.SummariesCurrent(); }
      ArchiveResult ReadSummaries(const SummaryRange& r,
                                  const std::function<void(const SummaryRow&)>& v) override {
        return inner.ReadSummaries(r, v);
      }
      ArchiveResult RebuildSummaries() override { return inner.RebuildSummaries(); }
      ArchiveResult ReadTimeSpan(std::optional<ArchiveTimeSpan>& span) override {
        return inner.ReadTimeSpan(span);
      }
    } reporting(*opened.archive, report[1]);
    ArchiveIntake intake(reporting, "JO62", kBatch);
    intake.StartSource("large.kss", {});
    for (int i = 0; i < kFrames; ++i) {
      intake.AcceptChunk(set.chunks[i], false, FormatReceptionTime(set.frames[i].rxTime));
    }
    intake.Commit();
    ::_exit(0);
  }
  ::close(report[1]);
  long long committed = 0;
  while (committed < 3 * static_cast<long long>(kBatch)) {
    ASSERT_EQ(::read(report[0], &committed, sizeof committed),
              static_cast<ssize_t>(sizeof committed))
        << "the adding process ended before three batches";
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Whatever the pipe still holds was committed before the kill as well.
  long long later = 0;
  while (::read(report[0], &later, sizeof later) == static_cast<ssize_t>(sizeof later)) {
    committed = later;
  }
  ::close(report[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the add finished first";

  if (GetParam() == Store::Sqlite) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Name().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
  }
  const long long kept = CountFrames();
  EXPECT_GE(kept, committed);
  EXPECT_LT(kept, kFrames);
  EXPECT_EQ(kept % static_cast<long long>(kBatch), 0) << "a batch was kept in part";

  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  ArchiveIntake again(*opened.archive, "JO62", kBatch);
  again.StartSource("large.kss", {});
  for (int i = 0; i < kFrames; ++i) {
    again.AcceptChunk(set.chunks[i], false, FormatReceptionTime(set.frames[i].rxTime));
  }
  ASSERT_TRUE(again.Commit()) << again.Failure();
  EXPECT_EQ(again.Added(), kFrames - kept);
  EXPECT_EQ(again.AlreadyThere(), kept);
  EXPECT_EQ(CountFrames(), kFrames);
}

// What is not an archive, or is damaged, is refused with its name and the reason and never
// written: a PostgreSQL database whose "frames" table is something else, or an SQLite file that
// is text, another program's database or an archive cut short.
TEST_P(ArchiveCaseTest, DamagedOrForeignArchiveIsRefusedAndLeftAlone) {
  if (GetParam() == Store::Postgres) {
    ExecuteSql("CREATE TABLE frames (note text); INSERT INTO frames VALUES ('kept')");
    const OpenedArchive opened = Open();
    EXPECT_FALSE(opened.archive);
    EXPECT_NE(opened.failure.find(Name().substr(Name().rfind('/'))), std::string::npos)
        << opened.failure;
    EXPECT_NE(opened.failure.find("rx_time"), std::string::npos) << opened.failure;
    EXPECT_EQ(CountFrames(), 1);
    return;
  }
  {
    OpenedArchive real = Open();
    ASSERT_TRUE(real.archive) << real.failure;
    ASSERT_TRUE(
        real.archive->AddBatch(Source("a.kss"), MakeFrames(3000, MissionDay(), seconds(1)).frames)
            .ok);
  }
  const Bytes archiveBytes = ReadBytes(Name());
  const auto foreign = folder_ / "other.sqlite";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((foreign).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  struct Damaged {
    std::filesystem::path path;
    const char* reason;
  };
  const Bytes truncated(archiveBytes.begin(), archiveBytes.begin() + archiveBytes.size() / 2);
  std::ofstream(folder_ / "cut.sqlite", std::ios::binary)
      .write(reinterpret_cast<const char*>(truncated.data()),
             static_cast<std::streamsize>(truncated.size()));
  std::ofstream(folder_ / "notes.txt") << "2026-11-02 06:14:09|86A4||Station_7-JO62\n"
                                       << std::string(200, 'x') << "\n";
  for (const Damaged& damaged :
       {Damaged{folder_ / "notes.txt", "not an SQLite database"},
        Damaged{foreign, "not a frame archive"},
        Damaged{folder_ / "cut.sqlite",
                "the archive is damaged (database disk image is malformed)"}}) {
    const Bytes before = ReadBytes(damaged.path);
    for (const ArchiveUse use : {ArchiveUse::Add, ArchiveUse::Read}) {
      const OpenedArchive opened = OpenFrameArchive(damaged.path.string(), use);
      EXPECT_FALSE(opened.archive) << damaged.path;
      EXPECT_NE(opened.failure.find("\"" + damaged.path.string() + "\""), std::string::npos)
          << opened.failure;
      EXPECT_NE(opened.failure.find(damaged.reason), std::string::npos) << opened.failure;
    }
    EXPECT_EQ(ReadBytes(damaged.path), before) << damaged.path;
  }
}

TEST_P(ArchiveCaseTest, TwoWritersAtOnceBothFinish) {
  constexpr int kFrames = 20000;
  // The writers share a quarter of their frames, as two stations hearing one pass would.
  const FrameSet first = MakeFrames(kFrames, MissionDay(), seconds(1), 1);
  const FrameSet second = MakeFrames(kFrames, MissionDay(), seconds(1), 2);
  {
    OpenedArchive created = Open();
    ASSERT_TRUE(created.archive) << created.failure;
  }
  pid_t children[2];
  for (int writer = 0; writer < 2; ++writer) {
    children[writer] = ::fork();
    ASSERT_GE(children[writer], 0);
    if (children[writer] != 0) continue;
    OpenedArchive opened = Open();
    if (!opened.archive) ::_exit(3);
    const FrameSet& own = writer == 0 ? first : second;
    ArchiveIntake intake(*opened.archive, writer == 0 ? "A" : "B", 1000);
    intake.StartSource("pass.kss", {});
    for (int i = 0; i < kFrames; ++i) {
      const Bytes& chunk = i % 4 == 0 ? first.chunks[i] : own.chunks[i];
      intake.AcceptChunk(chunk, false, FormatReceptionTime(own.frames[i].rxTime));
    }
    if (intake.Commit()) ::_exit(0);
    std::fprintf(stderr, "writer %d: %s\n", writer, intake.Failure().c_str());
    ::_exit(1);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  EXPECT_EQ(CountFrames(), 2 * kFrames - kFrames / 4);
}

TEST_P(ArchiveCaseTest, LongFramesAreCommittedByTheirBytesBeforeTheBatchIsFull) {
  // Frames as long as a KISS piece may be: a full batch of them would be two gigabytes.
  constexpr int kFrameBytes = 64 * 1024;
  const std::size_t chunkBytes = FrameChunk(kFrameBytes).bytes().size();
  // The chunk that reaches the byte limit ends the batch.
  const int perBatch =
      static_cast<int>((ArchiveIntake::kBatchBytes + chunkBytes - 1) / chunkBytes);
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  ArchiveIntake intake(*opened.archive, "JO62");
  intake.StartSource("long.kss", MissionDay());
  for (int i = 0; i < perBatch + 10; ++i) {
    FrameChunk chunk(kFrameBytes);
    chunk.SetU32(2, static_cast<std::uint32_t>(i));
    intake.AcceptChunk(chunk.bytes(), false, "");
    if (i == perBatch - 2) {
      EXPECT_EQ(CountFrames(), 0) << "committed before the batch was full";
    }
  }
  EXPECT_EQ(CountFrames(), perBatch);
  ASSERT_TRUE(intake.Commit()) << intake.Failure();
  EXPECT_EQ(CountFrames(), perBatch + 10);
  const auto frames = ReadAll(*opened.archive);
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(perBatch + 10));
  EXPECT_EQ(frames.back().second.size(), chunkBytes);
}

// Stations that start together on a machine without an archive yet all make the same one: none
// may find it half made and refuse it, and nothing of the making is left beside it.
TEST_P(ArchiveCaseTest, ProcessesCreatingOneArchiveAtOnceAllUseIt) {
  constexpr int kProcesses = 8;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int child = 0; child < kProcesses; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(start[1]);
      char go;
      // Every child opens the archive the moment the pipe closes.
      if (::read(start[0], &go, 1) != 0) ::_exit(4);
      OpenedArchive opened = Open();
      if (!opened.archive) {
        std::fprintf(stderr, "child %d: %s\n", child, opened.failure.c_str());
        ::_exit(3);
      }
      const FrameSet own = MakeFrames(1, MissionDay(), seconds(1), 100 + child);
      ::_exit(opened.archive->AddBatch(Source("pass.kss", "S" + std::to_string(child)),
                                       own.frames)
                      .added == 1
                  ? 0
                  : 1);
    }
    children.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  EXPECT_EQ(CountFrames(), kProcesses);
  if (GetParam() == Store::Sqlite) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      EXPECT_EQ(entry.path().filename().string().rfind("mission.sqlite", 0), 0U) << entry.path();
      EXPECT_EQ(entry.path().filename().string().find("creating"), std::string::npos)
          << entry.path();
    }
  }
}

// Every summary row of the archive, all levels and kinds, with its channels as stored.
std::vector<std::tuple<std::int64_t, int, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                       std::vector<std::uint8_t>>>
AllSummaryRows(FrameArchive& archive) {
  std::vector<std::tuple<std::int64_t, int, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                         std::vector<std::uint8_t>>>
      rows;
  for (const std::int64_t level : kSummaryLevels) {
    for (const ArchivedFrameKind kind : {ArchivedFrameKind::Short, ArchivedFrameKind::Long}) {
      const ArchiveResult read = archive.ReadSummaries(
          {level, kind, INT64_MIN / 2, INT64_MAX / 2}, [&](const SummaryRow& row) {
            rows.emplace_back(row.level, static_cast<int>(row.kind), row.bucketStart, row.firstTime,
                              row.lastTime, row.frames, EncodeChannelStats(row.channels));
          });
      EXPECT_TRUE(read.ok) << read.reason;
    }
  }
  return rows;
}

// Summaries are owned by whoever holds the write lock and finds them current then, never by what
// an archive found when it was opened: an add opened while they were missing and committed after
// a rebuild keeps its frames in them, and an add opened while they were current leaves alone
// summaries that have since gone out of date.
TEST_P(ArchiveCaseTest, AnAddOverlappingARebuildKeepsSummariesTrueToTheFrames) {
  const FrameSet before = MakeFrames(600, MissionDay(), seconds(1), 1);
  const FrameSet during = MakeFrames(900, MissionDay() + seconds(300), seconds(2), 2);
  {
    OpenedArchive created = Open();
    ASSERT_TRUE(created.archive) << created.failure;
    ASSERT_TRUE(created.archive->AddBatch(Source("before.kss"), before.frames).ok);
  }
  // As an archive of an earlier schema, or of another summary version, is left.
  ExecuteSql("DELETE FROM summaries; DELETE FROM summary_state");
  OpenedArchive adding = Open();
  ASSERT_TRUE(adding.archive) << adding.failure;
  ASSERT_FALSE(adding.archive->SummariesCurrent());
  {
    OpenedArchive rebuilding = Open();
    ASSERT_TRUE(rebuilding.archive) << rebuilding.failure;
    const ArchiveResult rebuilt = rebuilding.archive->RebuildSummaries();
    ASSERT_TRUE(rebuilt.ok) << rebuilt.reason;
  }
  const AddResult added = adding.archive->AddBatch(Source("during.kss", "DK0TU"), during.frames);
  ASSERT_TRUE(added.ok) << added.reason;
  ASSERT_EQ(added.added, 900);

  OpenedArchive check = Open();
  ASSERT_TRUE(check.archive) << check.failure;
  ASSERT_TRUE(check.archive->SummariesCurrent());
  const auto kept = AllSummaryRows(*check.archive);
  long long minuteFrames = 0;
  for (const auto& row : kept) {
    if (std::get<0>(row) == kSummaryLevels[0]) minuteFrames += std::get<5>(row);
  }
  EXPECT_EQ(minuteFrames, 1500) << "the summaries miss frames added while they were rebuilt";
  ASSERT_TRUE(check.archive->RebuildSummaries().ok);
  EXPECT_TRUE(kept == AllSummaryRows(*check.archive))
      << "the summaries differ from those made again from the frames";

  // The other way round: opened while current, adding after the summaries went out of date.
  ExecuteSql("DELETE FROM summaries; DELETE FROM summary_state");
  const FrameSet after = MakeFrames(100, MissionDay() + std::chrono::hours(3), seconds(1), 3);
  const AddResult late = check.archive->AddBatch(Source("after.kss"), after.frames);
  ASSERT_TRUE(late.ok) << late.reason;
  EXPECT_FALSE(check.archive->SummariesCurrent());
  EXPECT_TRUE(AllSummaryRows(*check.archive).empty())
      << "an add wrote summaries that no longer were its to keep";
}

// An archive another program holds locked for a moment (closing it, checkpointing) is busy, not
// damaged: opening waits for it as adding does.
using SqliteArchiveOpening = ScratchFolderTest;

TEST_F(SqliteArchiveOpening, WaitsForAnArchiveLockedForAMoment) {
  const std::string path = (folder_ / "mission.sqlite").string();
  {
    OpenedArchive created = OpenFrameArchive(path, ArchiveUse::Add);
    ASSERT_TRUE(created.archive) << created.failure;
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // In exclusive locking mode the first read keeps the whole file locked until the close.
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "SELECT count(*) FROM frames; COMMIT;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::thread release([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_close(holder);
  });
  const OpenedArchive opened = OpenFrameArchive(path, ArchiveUse::Read);
  release.join();
  EXPECT_TRUE(opened.archive) << opened.failure;
}

INSTANTIATE_TEST_SUITE_P(Stores, ArchiveCaseTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         StoreName);

// The server's own counters of the frames table, read once the archive's connection has reported
// at least `inserted` rows (a backend reports its counters when idle or when it ends).
struct FramesTableCounters {
  long long sequentialScans = -1;
  long long inserted = -1;
};
FramesTableCounters ReadFramesTableCounters(const std::string& uri, long long inserted) {
  FramesTableCounters counters;
  PGconn* connection = PQconnectdb(uri.c_str());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (PQstatus(connection) == CONNECTION_OK && std::chrono::steady_clock::now() < deadline) {
    PQclear(PQexec(connection, "SELECT pg_stat_clear_snapshot()"));
    PGresult* result =
        PQexec(connection, "SELECT seq_scan, n_tup_ins FROM pg_stat_user_tables WHERE relname = "
                           "'frames'");
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
      counters = {std::atoll(PQgetvalue(result, 0, 0)), std::atoll(PQgetvalue(result, 0, 1))};
    }
    PQclear(result);
    if (counters.inserted >= inserted) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  PQfinish(connection);
  return counters;
}

// What a batch costs must not grow with the archive: on a shared server that holds years of
// frames, adding one pass may look near its own times but never read every frame kept.
using PostgresArchiveTest = ArchiveStoreTest;

TEST_P(PostgresArchiveTest, AddingNeverReadsTheWholeFramesTable) {
  constexpr int kFrames = 30000;
  const FrameSet earlier = MakeFrames(kFrames, MissionDay(), seconds(1), 1);
  const FrameSet pass = MakeFrames(kFrames, MissionDay() + seconds(kFrames), seconds(1), 2);
  {
    OpenedArchive opened = Open();
    ASSERT_TRUE(opened.archive) << opened.failure;
    ASSERT_TRUE(opened.archive->AddBatch(Source("earlier.kss"), earlier.frames).ok);
  }
  const FramesTableCounters before = ReadFramesTableCounters(Name(), kFrames);
  ASSERT_EQ(before.inserted, kFrames) << "the server never reported the first frames";
  {
    OpenedArchive opened = Open();
    ASSERT_TRUE(opened.archive) << opened.failure;
    // Batches that each border on the frames before them, so every one looks for frames it may
    // hold already; then a second station hears part of the pass again.
    ArchiveIntake intake(*opened.archive, "JO62", 4096);
    intake.StartSource("pass.kss", {});
    for (const ArchivedFrame& frame : pass.frames) {
      intake.AcceptChunk(frame.chunk, false, FormatReceptionTime(frame.rxTime));
    }
    ASSERT_TRUE(intake.Commit()) << intake.Failure();
    const std::span<const ArchivedFrame> heardAgain(pass.frames.data() + 1000, 5000);
    const AddResult second = opened.archive->AddBatch(Source("rx-b.kss", "DK0TU"), heardAgain);
    ASSERT_TRUE(second.ok) << second.reason;
    EXPECT_EQ(second.alreadyThere, 5000);
  }
  const FramesTableCounters after = ReadFramesTableCounters(Name(), 2 * kFrames);
  ASSERT_EQ(after.inserted, 2 * kFrames) << "the server never reported the pass's frames";
  EXPECT_EQ(after.sequentialScans, before.sequentialScans)
      << "adding read the whole frames table (sequential scans)";
}

constexpr const char* kArchiveOfVersion1 =
    "CREATE TABLE archive_schema (version integer NOT NULL); INSERT INTO archive_schema VALUES "
    "(1); CREATE TABLE sources (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, name text "
    "NOT NULL, station text NOT NULL, UNIQUE (name, station)); CREATE TABLE frames (id bigint "
    "GENERATED ALWAYS AS IDENTITY PRIMARY KEY, rx_time bigint NOT NULL, kind smallint NOT "
    "NULL, fingerprint bigint NOT NULL, source_id bigint NOT NULL REFERENCES sources (id), "
    "chunk bytea NOT NULL); CREATE TABLE further_sources (frame_id bigint NOT NULL REFERENCES "
    "frames (id), source_id bigint NOT NULL REFERENCES sources (id), PRIMARY KEY (frame_id, "
    "source_id));";

// A database that holds another program's tables is refused whether it is to be read or added
// to, with the reason, and nothing in it changes: no row, no table, no comment. Tables named as
// the archive's are not the archive's unless they are all there with the archive's columns.
TEST_P(PostgresArchiveTest, DatabaseOfAnotherProgramIsRefusedAndLeftUntouched) {
  struct Foreign {
    const char* name;
    std::string tables;
    const char* reason;
  };
  for (const Foreign& foreign : {
           Foreign{"sources and summaries",
                   std::string(kOtherProgramsSources) + kOtherProgramsSummaries,
                   "its table \"sources\" has the columns"},
           Foreign{"a version table and sources",
                   std::string("CREATE TABLE archive_schema (version integer); INSERT INTO "
                               "archive_schema VALUES (2);") +
                       kOtherProgramsSources,
                   "its table \"sources\" has the columns"},
           Foreign{"an archive of version 1 beside another program's summaries",
                   std::string(kArchiveOfVersion1) + kOtherProgramsSummaries,
                   "its table \"summaries\" has the columns"},
           Foreign{"only tables of other names",
                   "CREATE TABLE notes (body text); INSERT INTO notes VALUES ('keep');",
                   "it holds tables of another program"},
       }) {
    SCOPED_TRACE(foreign.name);
    ExecuteSql("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
    ExecuteSql(foreign.tables);
    const std::string before = PublicSchemaSnapshot();
    ASSERT_FALSE(before.empty());
    for (const ArchiveUse use : {ArchiveUse::Add, ArchiveUse::Read}) {
      OpenedArchive opened = Open(use);
      EXPECT_FALSE(opened.archive);
      EXPECT_NE(opened.failure.find("Cannot open the archive \"" + DisplayArchiveName(Name()) +
                                    "\": it is not a frame archive"),
                std::string::npos)
          << opened.failure;
      EXPECT_NE(opened.failure.find(foreign.reason), std::string::npos) << opened.failure;
      if (opened.archive) {
        opened.archive->AddBatch(Source("a.kss"), MakeFrames(3, MissionDay(), seconds(1)).frames);
        opened.archive->RebuildSummaries();
      }
    }
    EXPECT_EQ(PublicSchemaSnapshot(), before);
  }
}

// A database shared with another program takes an archive in a schema of its own, named first
// in the search path; the other program's tables stay as they were.
TEST_P(PostgresArchiveTest, AnArchiveSharesADatabaseInASchemaOfItsOwn) {
  ExecuteSql(std::string(kOtherProgramsSources) + kOtherProgramsSummaries +
             "CREATE SCHEMA station_archive");
  const std::string before = PublicSchemaSnapshot();
  const std::string inSchema = Name() + "?options=-c%20search_path%3Dstation_archive";
  {
    OpenedArchive opened = OpenFrameArchive(inSchema, ArchiveUse::Add);
    ASSERT_TRUE(opened.archive) << opened.failure;
    const AddResult added =
        opened.archive->AddBatch(Source("a.kss"), MakeFrames(30, MissionDay(), seconds(1)).frames);
    ASSERT_TRUE(added.ok) << added.reason;
    ASSERT_TRUE(opened.archive->RebuildSummaries().ok);
  }
  OpenedArchive read = OpenFrameArchive(inSchema, ArchiveUse::Read);
  ASSERT_TRUE(read.archive) << read.failure;
  EXPECT_EQ(ReadAll(*read.archive).size(), 30U);
  EXPECT_EQ(QueryText("SELECT count(*) FROM station_archive.frames"), "30");
  EXPECT_EQ(PublicSchemaSnapshot(), before);
}

// Archives made before the store marked what it makes are recognised by their tables and
// columns, read and added to as before; one of the first schema is brought up to date.
TEST_P(PostgresArchiveTest, ArchivesMadeBeforeTheMarkStillOpen) {
  const FrameSet first = MakeFrames(20, MissionDay(), seconds(1), 1);
  const FrameSet second = MakeFrames(20, MissionDay() + std::chrono::hours(1), seconds(1), 2);
  for (const bool firstSchema : {false, true}) {
    SCOPED_TRACE(firstSchema ? "version 1" : "version 2");
    ExecuteSql("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
    if (firstSchema) {
      ExecuteSql(kArchiveOfVersion1);
    } else {
      OpenedArchive created = Open();
      ASSERT_TRUE(created.archive) << created.failure;
      // As the program made it before it marked its archives.
      ExecuteSql("COMMENT ON TABLE archive_schema IS NULL");
    }
    {
      OpenedArchive adding = Open();
      ASSERT_TRUE(adding.archive) << adding.failure;
      EXPECT_EQ(adding.archive->SchemaVersion(), kArchiveSchemaVersion);
      const AddResult added = adding.archive->AddBatch(Source("a.kss"), first.frames);
      ASSERT_TRUE(added.ok) << added.reason;
      EXPECT_EQ(added.added, 20);
    }
    OpenedArchive read = Open(ArchiveUse::Read);
    ASSERT_TRUE(read.archive) << read.failure;
    EXPECT_EQ(ReadAll(*read.archive).size(), 20U);
    OpenedArchive adding = Open();
    ASSERT_TRUE(adding.archive) << adding.failure;
    const AddResult added = adding.archive->AddBatch(Source("b.kss"), second.frames);
    ASSERT_TRUE(added.ok) << added.reason;
    EXPECT_EQ(added.added, 20);
    EXPECT_EQ(CountFrames(), 40);
    ASSERT_TRUE(adding.archive->RebuildSummaries().ok);
    EXPECT_TRUE(adding.archive->SummariesCurrent());
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, PostgresArchiveTest, ::testing::Values(Store::Postgres),
                         StoreName);

}  // namespace
}  // namespace quorvane::testing
