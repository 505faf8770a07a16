// How the SQLite store opens a file: SQLite alone judges damage, reading never needs to write,
// a file that is refused stays exactly as it was, and what a killed creator left is cleared.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "archive/archive_store_fixture.h"
#include "archive/checked_range_read.h"

namespace quorvane::testing {
namespace {

using std::chrono::seconds;
namespace fs = std::filesystem;

// A connection outside the program, as another program (or SQLite's shell) would hold one.
class RawDatabase {
 public:
  explicit RawDatabase(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK) << path;
    sqlite3_busy_timeout(db_, 10'000);
  }
  ~RawDatabase() { Close(); }
  // Its close leaves the log as it is, as a kill would.
  void KeepLogOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  std::string Text(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return text;
  }
  void Close() {
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// Every file in `folder` with its bytes.
std::map<std::string, Bytes> FolderContents(const fs::path& folder) {
  std::map<std::string, Bytes> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    contents[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return contents;
}

long long ReadCount(FrameArchive& archive) {
  long long frames = 0;
  const ArchiveResult read = ReadRangeChecked(archive, {}, [&](const ArchivedFrame&) {
    ++frames;
    return true;
  });
  return read.ok ? frames : -1;
}

class SqliteOpeningTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    path_ = (folder_ / "mission.sqlite").string();
  }
  void TearDown() override {
    ::chmod(folder_.c_str(), 0755);
    ScratchFolderTest::TearDown();
  }
  void Add(const FrameSet& set) {
    OpenedArchive opened = OpenFrameArchive(path_, ArchiveUse::Add);
    ASSERT_TRUE(opened.archive) << opened.failure;
    const AddResult added = opened.archive->AddBatch({"a.kss", "JO62"}, set.frames);
    ASSERT_TRUE(added.ok) << added.reason;
    ASSERT_EQ(added.added, static_cast<long long>(set.frames.size()));
  }
  // Adds `set` in a transaction that stays in the log: `holder`, open meanwhile, keeps the
  // program's close from checkpointing it.
  void AddIntoTheLog(RawDatabase& holder, const FrameSet& set) {
    holder.Exec("SELECT count(*) FROM frames");
    Add(set);
    ASSERT_GT(fs::file_size(path_ + "-wal"), 0U);
  }
  std::string path_;
};

// A checkpoint writes the header, with the grown page count, before the pages that extend the
// file; a kill at that moment leaves a header that promises more pages than the file holds
// while the log still holds them. SQLite reads such an archive correctly, and so must we.
TEST_F(SqliteOpeningTest, ArchiveCutOffInItsCheckpointOpensWithEveryFrame) {
  Add(MakeFrames(2000, MissionDay(), seconds(1), 1));
  {
    RawDatabase holder(path_);
    holder.KeepLogOnClose();
    AddIntoTheLog(holder, MakeFrames(3000, MissionDay() + std::chrono::hours(1), seconds(1), 2));
  }
  // The checkpoint's first write: page 1 as the log's last frame of it holds it.
  const Bytes log = ReadBytes(path_ + "-wal");
  const std::uint32_t pageSize = BigEndian32(log, 8);
  std::size_t lastPageOne = 0;
  for (std::size_t frame = 32; frame + 24 + pageSize <= log.size(); frame += 24 + pageSize) {
    if (BigEndian32(log, frame) == 1 && BigEndian32(log, frame + 8) == BigEndian32(log, 16) &&
        BigEndian32(log, frame + 12) == BigEndian32(log, 20)) {
      lastPageOne = frame + 24;
    }
  }
  ASSERT_NE(lastPageOne, 0U) << "the log holds no header page";
  {
    std::fstream file(path_, std::ios::binary | std::ios::in | std::ios::out);
    file.write(reinterpret_cast<const char*>(log.data() + lastPageOne), pageSize);
  }
  const Bytes header = ReadBytes(path_);
  ASSERT_GT(std::uint64_t{BigEndian32(header, 28)} * pageSize, fs::file_size(path_))
      << "the header must promise more pages than the file holds";

  {
    OpenedArchive reading = OpenFrameArchive(path_, ArchiveUse::Read);
    ASSERT_TRUE(reading.archive) << reading.failure;
    EXPECT_EQ(ReadCount(*reading.archive), 5000);
  }
  Add(MakeFrames(100, MissionDay() + std::chrono::hours(3), seconds(1), 3));
  OpenedArchive reading = OpenFrameArchive(path_, ArchiveUse::Read);
  ASSERT_TRUE(reading.archive) << reading.failure;
  EXPECT_EQ(ReadCount(*reading.archive), 5100);
  RawDatabase check(path_);
  EXPECT_EQ(check.Text("PRAGMA integrity_check"), "ok");
}

// Readers that open while a writer checkpoints find a header ahead of the file for a moment.
TEST_F(SqliteOpeningTest, ReadersOpeningWhileAWriterCheckpointsAreNeverRefused) {
  Add(MakeFrames(100, MissionDay(), seconds(1)));
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(stop[1]);
    OpenedArchive opened = OpenFrameArchive(path_, ArchiveUse::Add);
    sqlite3* checkpointer = nullptr;
    if (!opened.archive || sqlite3_open(path_.c_str(), &checkpointer) != SQLITE_OK) ::_exit(3);
    pollfd stopped{stop[0], POLLIN, 0};
    for (int batch = 1; ::poll(&stopped, 1, 0) == 0; ++batch) {
      const FrameSet set = MakeFrames(1000, MissionDay() + batch * seconds(1000), seconds(1));
      if (!opened.archive->AddBatch({"w.kss", "JO62"}, set.frames).ok) ::_exit(4);
      sqlite3_exec(checkpointer, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close(checkpointer);
    ::_exit(0);
  }
  ::close(stop[0]);
  int refused = 0;
  std::string firstRefusal;
  for (int reader = 0; reader < 300; ++reader) {
    const OpenedArchive opened = OpenFrameArchive(path_, ArchiveUse::Read);
    std::optional<ArchiveTimeSpan> span;
    if (opened.archive && opened.archive->ReadTimeSpan(span).ok) continue;
    if (refused++ == 0) firstRefusal = opened.failure;
  }
  ::close(stop[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
  EXPECT_EQ(refused, 0) << firstRefusal;
}

// Runs `check` in a child process that cannot write `folder`: as the user nobody when the tests
// run as root (root writes anywhere), with the folder's write permission taken away. Returns
// what the check found wrong; empty when nothing.
std::string InFolderWithoutWriteAccess(const fs::path& folder,
                                       const std::function<std::string()>& check) {
  if (::chmod(folder.c_str(), 0555) != 0) return "the folder cannot be made read-only";
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(3);
    }
    const std::string found =
        ::access(folder.c_str(), W_OK) == 0 ? "the folder is still writable" : check();
    if (::write(report[1], found.data(), found.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(report[1]);
  std::string found;
  char buffer[512];
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
    found.append(buffer, got);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(folder.c_str(), 0755);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the check ended with status " + std::to_string(status);
  }
  return found;
}

// What a reader finds of an archive in a folder it cannot write: every frame (also those still
// in the log of a writer that can), and adding refused as read-only, never as damage.
std::string ReadsEverythingAndAddsNothing(const std::string& path, long long frames) {
  OpenedArchive reading = OpenFrameArchive(path, ArchiveUse::Read);
  if (!reading.archive) return "reading: " + reading.failure;
  const long long read = ReadCount(*reading.archive);
  if (read != frames) return "read " + std::to_string(read) + " frames";
  const OpenedArchive adding = OpenFrameArchive(path, ArchiveUse::Add);
  if (adding.archive) return "opened for adding";
  if (adding.failure.find("read-only") == std::string::npos ||
      adding.failure.find("damaged") != std::string::npos) {
    return "adding: " + adding.failure;
  }
  return {};
}

TEST_F(SqliteOpeningTest, ArchiveInAReadOnlyFolderIsRead) {
  Add(MakeFrames(300, MissionDay(), seconds(1)));
  ASSERT_FALSE(fs::exists(path_ + "-wal"));
  EXPECT_EQ(InFolderWithoutWriteAccess(folder_,
                                       [&] { return ReadsEverythingAndAddsNothing(path_, 300); }),
            "");
  // Reading took no locks there; the archive is still whole and takes frames again.
  Add(MakeFrames(10, MissionDay() + std::chrono::hours(1), seconds(1)));

  // A writer that can write the folder holds frames in its log while the reader reads. It is a
  // process of its own: a forked reader must not inherit SQLite's open files.
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    sqlite3* holder = nullptr;
    if (sqlite3_open(path_.c_str(), &holder) != SQLITE_OK ||
        sqlite3_exec(holder, "SELECT count(*) FROM frames", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
      ::_exit(3);
    }
    {
      OpenedArchive opened = OpenFrameArchive(path_, ArchiveUse::Add);
      const FrameSet set = MakeFrames(200, MissionDay() + std::chrono::hours(2), seconds(1));
      if (!opened.archive || opened.archive->AddBatch({"b.kss", "JO62"}, set.frames).added != 200) {
        ::_exit(4);
      }
    }
    char go = 1;
    if (::write(ready[1], &go, 1) != 1 || ::read(done[0], &go, 1) != 0) ::_exit(5);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char go = 0;
  ASSERT_EQ(::read(ready[0], &go, 1), 1) << "the writer did not add its frames";
  EXPECT_GT(fs::file_size(path_ + "-wal"), 0U);
  EXPECT_EQ(InFolderWithoutWriteAccess(folder_,
                                       [&] { return ReadsEverythingAndAddsNothing(path_, 510); }),
            "");
  ::close(done[1]);
  ::close(ready[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
}

// An archive this program does not write (newer than it, or damaged) keeps a pending log as it
// is: the connection it gave up never checkpoints the log into the file when it closes.
TEST_F(SqliteOpeningTest, ArchiveNotWrittenKeepsItsPendingLog) {
  Add(MakeFrames(50, MissionDay(), seconds(1)));
  {
    RawDatabase later(path_);
    later.KeepLogOnClose();
    later.Exec("PRAGMA wal_autocheckpoint = 0; PRAGMA user_version = " +
               std::to_string(kArchiveSchemaVersion + 1));
  }
  const Bytes file = ReadBytes(path_);
  const Bytes log = ReadBytes(path_ + "-wal");
  ASSERT_FALSE(log.empty());
  for (const ArchiveUse use : {ArchiveUse::Add, ArchiveUse::Read}) {
    OpenedArchive newer = OpenFrameArchive(path_, use);
    ASSERT_TRUE(newer.archive) << newer.failure;
    EXPECT_TRUE(newer.archive->ReadOnly());
  }
  EXPECT_EQ(ReadBytes(path_), file);
  EXPECT_EQ(ReadBytes(path_ + "-wal"), log);
}

// Another program's database is refused before SQLite opens it: opening would first roll back
// its hot journal or write its pending log into it.
TEST_F(SqliteOpeningTest, ForeignDatabaseIsRefusedWithItsLogAndJournalUntouched) {
  const fs::path withLog = folder_ / "wal.sqlite";
  {
    RawDatabase other(withLog);
    other.KeepLogOnClose();
    other.Exec(
        "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
        "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('pending')");
  }
  ASSERT_GT(fs::file_size(withLog.string() + "-wal"), 0U);
  const fs::path withJournal = folder_ / "journal.sqlite";
  {
    RawDatabase other(folder_ / "live.sqlite");
    other.Exec(
        "CREATE TABLE notes (text TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
        "FROM n WHERE i < 200) INSERT INTO notes SELECT hex(randomblob(300)) FROM n");
    // A transaction in the middle of writing: its copy is a database with a hot journal.
    other.Exec("BEGIN; UPDATE notes SET text = 'changed'");
    ASSERT_TRUE(fs::exists(folder_ / "live.sqlite-journal"));
    fs::copy_file(folder_ / "live.sqlite", withJournal);
    fs::copy_file(folder_ / "live.sqlite-journal", withJournal.string() + "-journal");
    other.Exec("ROLLBACK");
  }
  const auto before = FolderContents(folder_);
  for (const fs::path& foreign : {withLog, withJournal}) {
    for (const ArchiveUse use : {ArchiveUse::Add, ArchiveUse::Read}) {
      const OpenedArchive opened = OpenFrameArchive(foreign.string(), use);
      EXPECT_FALSE(opened.archive) << foreign;
      EXPECT_NE(opened.failure.find("not a frame archive"), std::string::npos) << opened.failure;
    }
  }
  EXPECT_EQ(FolderContents(folder_), before);
}

// A process killed while it made the archive leaves ARCHIVE.creating-PID behind; the next add
// clears what is of processes that are gone, and leaves a file a live process is making.
TEST_F(SqliteOpeningTest, AddingClearsWhatKilledCreatorsLeftBehind) {
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t alive = ::fork();
  ASSERT_GE(alive, 0);
  if (alive == 0) {
    ::close(hold[1]);
    char end;
    ::_exit(::read(hold[0], &end, 1) == 0 ? 0 : 1);
  }
  ::close(hold[0]);
  const std::string abandoned = path_ + ".creating-" + std::to_string(gone);
  const std::string beingMade = path_ + ".creating-" + std::to_string(alive);
  for (const std::string& file :
       {abandoned, abandoned + "-wal", abandoned + "-shm", beingMade, path_ + ".creating-x"}) {
    std::ofstream(file) << "left";
  }
  {
    const OpenedArchive reading = OpenFrameArchive(path_, ArchiveUse::Read);
    EXPECT_FALSE(reading.archive);
    EXPECT_TRUE(fs::exists(abandoned)) << "reading changed the folder";
  }
  Add(MakeFrames(5, MissionDay(), seconds(1)));
  for (const std::string& file : {abandoned, abandoned + "-wal", abandoned + "-shm"}) {
    EXPECT_FALSE(fs::exists(file)) << file;
  }
  EXPECT_TRUE(fs::exists(beingMade));
  EXPECT_TRUE(fs::exists(path_ + ".creating-x"));
  ::close(hold[1]);
  ::waitpid(alive, nullptr, 0);
}

}  // namespace
}  // namespace quorvane::testing
