#include "archive/sqlite_archive.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "archive/batch_repeats.h"
#include "archive/schema_version.h"
#include "archive/summary_builder.h"
#include "archive/summary_state.h"

namespace quorvane {
namespace {

// "QVAR" in the header's application id: tells an archive from any other SQLite file without
// reading past the first page.
constexpr int kApplicationId = 0x51564152;
// Waits this long for another process's transaction before giving up.
constexpr int kBusyTimeoutMs = 60'000;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS archive_schema (version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sources (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  station TEXT NOT NULL,
  UNIQUE (name, station));
CREATE TABLE IF NOT EXISTS frames (
  id INTEGER PRIMARY KEY,
  rx_time INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  fingerprint INTEGER NOT NULL,
  source_id INTEGER NOT NULL REFERENCES sources (id),
  chunk BLOB NOT NULL);
-- One index serves the range reads and the search for a frame already there: both look at a
-- few seconds of frames at a time, and new frames land at its end.
CREATE INDEX IF NOT EXISTS frames_by_time ON frames (rx_time, fingerprint);
CREATE TABLE IF NOT EXISTS further_sources (
  frame_id INTEGER NOT NULL REFERENCES frames (id),
  source_id INTEGER NOT NULL REFERENCES sources (id),
  PRIMARY KEY (frame_id, source_id)) WITHOUT ROWID;
-- Since version 2: the summaries of each level, frame kind and bucket, and the version of the
-- summaries, present only while they are complete. Kept in the order of their key, so that the
-- buckets a chart reads lie side by side in a few pages.
CREATE TABLE IF NOT EXISTS summaries (
  level INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  bucket_start INTEGER NOT NULL,
  first_time INTEGER NOT NULL,
  last_time INTEGER NOT NULL,
  frames INTEGER NOT NULL,
  stats BLOB NOT NULL,
  PRIMARY KEY (level, kind, bucket_start)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS summary_state (version INTEGER NOT NULL);
)sql";

// The time each untagged capture was first filed at, by the SHA-256 of its bytes; made when the
// first one is added, in any schema version.
constexpr const char* kCaptureTimesTable =
    "CREATE TABLE IF NOT EXISTS capture_times (digest TEXT PRIMARY KEY, "
    "untagged_time INTEGER NOT NULL) WITHOUT ROWID";

// Frames read and turned into summaries before the rows are written, when rebuilding.
constexpr std::size_t kRebuildFrames = 32768;

// One prepared statement, reset after each use.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement_); }

  bool Prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) ==
           SQLITE_OK;
  }
  sqlite3_stmt* get() const { return statement_; }
  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
  void Bind(int index, std::string_view text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
  }
  void Bind(int index, std::span<const std::uint8_t> bytes) {
    sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_STATIC);
  }
  int Step() { return sqlite3_step(statement_); }
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  std::span<const std::uint8_t> Blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    return {data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
  }
  std::string_view Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string_view(
                      text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string_view();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Resets a statement when a loop over its rows ends early.
struct ResetOnExit {
  Statement& statement;
  ~ResetOnExit() { statement.Reset(); }
};

// What makes an archive change under a reader that takes no locks: any write to the file.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static std::optional<FileStamp> Of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  }
  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

// Why SQLite could not go on, from its own result code: only its verdict makes an archive
// damaged.
std::string DescribeFailure(sqlite3* db) {
  const std::string message = sqlite3_errmsg(db);
  switch (sqlite3_errcode(db) & 0xff) {  // the primary code of an extended one
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return "the archive is damaged (" + message + ")";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program has held it locked for a minute (" + message + ")";
    case SQLITE_READONLY:
      return "it is read-only here (" + message + ")";
    default:
      return message;
  }
}

class SqliteArchive final : public FrameArchive {
 public:
  explicit SqliteArchive(sqlite3* db) : connection_{db} {}

  // Reads the schema and gets the statements ready; empty on success, else the reason. The
  // schema version is judged from both marks the archive keeps; an archive newer than this
  // program is read as it is (and wants a read-only connection, see ReadOnly()).
  std::string Prepare(ArchiveUse use) {
    // FULL syncs the WAL at each commit: a committed batch survives a power cut too. The cache
    // holds the recent end of the time index, where new frames go.
    if (!Exec("PRAGMA synchronous = FULL") || !Exec("PRAGMA cache_size = -16384")) {
      return DescribeFailure(db_);
    }
    Statement header;
    if (!header.Prepare(db_, "PRAGMA user_version") || header.Step() != SQLITE_ROW) {
      return DescribeFailure(db_);
    }
    Statement table;
    if (!table.Prepare(db_, "SELECT max(version) FROM archive_schema") ||
        table.Step() != SQLITE_ROW) {
      // An archive without its version table has lost part of its schema.
      if ((sqlite3_errcode(db_) & 0xff) == SQLITE_ERROR) {
        return "the archive is damaged (" + Reason() + ")";
      }
      return DescribeFailure(db_);
    }
    if (sqlite3_column_type(table.get(), 0) == SQLITE_NULL) {
      return "the archive is damaged (it holds no schema version)";
    }
    const int marks[] = {static_cast<int>(header.Int(0)), static_cast<int>(table.Int(0))};
    header.Reset();
    table.Reset();
    const SchemaVerdict verdict = JudgeSchemaVersion(marks, use);
    version_ = verdict.version;
    readOnly_ = verdict.readOnly;
    summariesCurrent_ = ReadSummaryState();
    if (readOnly_ || use == ArchiveUse::Read) return {};
    if (verdict.upgrade) {
      if (std::string failure = Upgrade(); !failure.empty()) return failure;
    }
    const bool prepared =
        find_.Prepare(db_,
                      "SELECT id, source_id FROM frames WHERE rx_time BETWEEN ?2 - 30 AND ?2 + 30 "
                      "AND fingerprint = ?1 AND chunk = ?3 LIMIT 1") &&
        timesWithin_.Prepare(db_,
                             "SELECT DISTINCT rx_time FROM frames WHERE rx_time BETWEEN ?1 AND ?2 "
                             "ORDER BY rx_time") &&
        insert_.Prepare(db_,
                        "INSERT INTO frames (rx_time, kind, fingerprint, source_id, chunk) "
                        "VALUES (?1, ?2, ?3, ?4, ?5)") &&
        addSource_.Prepare(db_, "INSERT OR IGNORE INTO sources (name, station) VALUES (?1, ?2)") &&
        sourceId_.Prepare(db_, "SELECT id FROM sources WHERE name = ?1 AND station = ?2") &&
        furtherSource_.Prepare(
            db_, "INSERT OR IGNORE INTO further_sources (frame_id, source_id) VALUES (?1, ?2)") &&
        (version_ < kArchiveSchemaVersion ||
         (findSummary_.Prepare(db_,
                               "SELECT first_time, last_time, frames, stats FROM summaries WHERE "
                               "level = ?1 AND kind = ?2 AND bucket_start = ?3") &&
          putSummary_.Prepare(db_,
                              "INSERT OR REPLACE INTO summaries (level, kind, bucket_start, "
                              "first_time, last_time, frames, stats) VALUES (?1, ?2, ?3, ?4, ?5, "
                              "?6, ?7)")));
    return prepared ? std::string() : DescribeFailure(db_);
  }

  int SchemaVersion() const override { return version_; }
  bool ReadOnly() const override { return readOnly_; }
  bool SummariesCurrent() const override { return summariesCurrent_; }

  // Every read goes through Unchanged (see WatchForWrites).
  ArchiveResult ReadRange(const TimeRange& range,
                          const std::function<bool(const ArchivedFrame&)>& visit) override {
    return Unchanged(ReadFrames(range, visit));
  }
  ArchiveResult ReadOverview(const std::function<void(const FrameOverview&)>& visit) override {
    return Unchanged(ReadOverviewRows(visit));
  }
  ArchiveResult ReadSummaries(const SummaryRange& range,
                              const std::function<void(const SummaryRow&)>& visit) override {
    return Unchanged(ReadSummaryRows(range, visit));
  }
  ArchiveResult ReadTimeSpan(std::optional<ArchiveTimeSpan>& span) override {
    return Unchanged(ReadEnds(span));
  }

  // The extended result code of the last failure.
  int ErrorCode() const { return sqlite3_extended_errcode(db_); }

  // For a connection that is given up (the archive refused, or newer than this program): its
  // close leaves a pending log as it is instead of writing it into the file.
  void LeaveLogOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

  // For a connection that reads `path` without locks: every read fails from the moment the file
  // differs from `stamp`, taken before it was opened, since pages read before and after a write
  // may not fit together.
  void WatchForWrites(const std::string& path, const FileStamp& stamp) {
    watchedPath_ = path;
    stamp_ = stamp;
  }

  AddResult AddBatch(const FrameSource& source, std::span<const ArchivedFrame> frames) override {
    AddResult result;
    if (readOnly_) return AddResult::Failure(kReadOnlyArchiveReason);
    // IMMEDIATE takes the write lock at once, so a second writer waits in the busy handler
    // instead of failing when its read turns into a write.
    if (!Exec("BEGIN IMMEDIATE")) return AddResult::Failure(Reason());
    // The write lock is held from here: what the summary mark says now stays so until COMMIT.
    bool summariesCurrent = false;
    if (!ReadSummaryState(summariesCurrent)) return RolledBack();
    summaries_.Begin(summariesCurrent);
    const std::int64_t sourceId = SourceId(source);
    if (sourceId < 0) return RolledBack();
    ArchivedNeighbours neighbours(frames);
    if (!FindNeighbours(frames, neighbours)) return RolledBack();
    BatchRepeats repeats(frames);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const ArchivedFrame& frame = frames[i];
      const std::int64_t time = frame.rxTime.time_since_epoch().count();
      const std::int64_t fingerprint = ChunkFingerprint(frame.chunk);
      if (repeats.RepeatsKept(i, fingerprint)) {
        ++result.alreadyThere;
        continue;
      }
      if (!neighbours.Near(i)) {
        if (!Insert(frame, time, fingerprint, sourceId)) return RolledBack();
        ++result.added;
        continue;
      }
      find_.Bind(1, fingerprint);
      find_.Bind(2, time);
      find_.Bind(3, frame.chunk);
      const int found = find_.Step();
      if (found == SQLITE_ROW) {
        const std::int64_t frameId = find_.Int(0);
        const std::int64_t firstSource = find_.Int(1);
        find_.Reset();
        ++result.alreadyThere;
        if (firstSource != sourceId) {
          furtherSource_.Bind(1, frameId);
          furtherSource_.Bind(2, sourceId);
          const int added = furtherSource_.Step();
          furtherSource_.Reset();
          if (added != SQLITE_DONE) return RolledBack();
        }
        continue;
      }
      find_.Reset();
      if (found != SQLITE_DONE || !Insert(frame, time, fingerprint, sourceId)) return RolledBack();
      ++result.added;
    }
    if (!WriteSummaries() || !Exec("COMMIT")) return RolledBack();
    summariesCurrent_ = summariesCurrent;
    return result;
  }

  ArchiveResult ReadSummaryRows(const SummaryRange& range,
                                const std::function<void(const SummaryRow&)>& visit) {
    Statement rows;
    if (!rows.Prepare(db_,
                      "SELECT bucket_start, first_time, last_time, frames, stats FROM summaries "
                      "WHERE level = ?1 AND kind = ?2 AND bucket_start BETWEEN ?3 AND ?4 "
                      "ORDER BY bucket_start")) {
      return {false, Reason()};
    }
    rows.Bind(1, range.level);
    rows.Bind(2, static_cast<std::int64_t>(range.kind));
    rows.Bind(3, range.firstStart);
    rows.Bind(4, range.lastStart);
    SummaryRow row;
    row.level = range.level;
    row.kind = range.kind;
    const int channels = ChannelsOfKind(range.kind).count;
    int step;
    while ((step = rows.Step()) == SQLITE_ROW) {
      row.bucketStart = rows.Int(0);
      row.firstTime = rows.Int(1);
      row.lastTime = rows.Int(2);
      row.frames = rows.Int(3);
      if (!DecodeChannelStats(rows.Blob(4), channels, row.channels)) {
        return {false, "a summary row is damaged"};
      }
      visit(row);
    }
    if (step != SQLITE_DONE) return {false, Reason()};
    return {};
  }

  ArchiveResult RebuildSummaries() override {
    if (readOnly_) return {false, kReadOnlyArchiveReason};
    if (!Exec("BEGIN IMMEDIATE")) return {false, Reason()};
    const auto rolledBack = [&]() -> ArchiveResult { return {false, RollBack()}; };
    summaries_.Begin(true);
    if (!Exec(kForgetSummariesStatement)) return rolledBack();
    // In the order the frames were added, which reads the file front to back; the rows written
    // every so often are merged with those of the same buckets written before.
    Statement frames;
    if (!frames.Prepare(db_, "SELECT rx_time, chunk FROM frames WHERE kind IN (1, 2)")) {
      return rolledBack();
    }
    std::size_t pending = 0;
    int step;
    while ((step = frames.Step()) == SQLITE_ROW) {
      summaries_.Add(frames.Int(0), frames.Blob(1));
      if (++pending == kRebuildFrames) {
        pending = 0;
        if (!WriteSummaries()) return rolledBack();
      }
    }
    if (step != SQLITE_DONE || !WriteSummaries()) return rolledBack();
    frames.Reset();
    if (!MarkSummariesCurrent() || !Exec("COMMIT")) return rolledBack();
    summariesCurrent_ = true;
    return {};
  }

  ArchiveResult KeepCaptureTime(const std::string& digest, std::chrono::sys_seconds proposed,
                                std::chrono::sys_seconds& kept) override {
    if (readOnly_) return {false, kReadOnlyArchiveReason};
    if (!Exec("BEGIN IMMEDIATE")) return {false, Reason()};
    Statement keep;
    Statement read;
    if (!Exec(kCaptureTimesTable) ||
        !keep.Prepare(
            db_, "INSERT OR IGNORE INTO capture_times (digest, untagged_time) VALUES (?1, ?2)") ||
        !read.Prepare(db_, "SELECT untagged_time FROM capture_times WHERE digest = ?1")) {
      return {false, RollBack()};
    }
    keep.Bind(1, std::string_view(digest));
    keep.Bind(2, static_cast<std::int64_t>(proposed.time_since_epoch().count()));
    read.Bind(1, std::string_view(digest));
    if (keep.Step() != SQLITE_DONE || read.Step() != SQLITE_ROW) return {false, RollBack()};
    kept = std::chrono::sys_seconds(std::chrono::seconds(read.Int(0)));
    read.Reset();
    if (!Exec("COMMIT")) return {false, RollBack()};
    return {};
  }

  ArchiveResult ReadEnds(std::optional<ArchiveTimeSpan>& span) {
    span.reset();
    // Two subqueries: each end alone is one step along the time index.
    Statement ends;
    if (!ends.Prepare(db_,
                      "SELECT (SELECT min(rx_time) FROM frames), "
                      "(SELECT max(rx_time) FROM frames)") ||
        ends.Step() != SQLITE_ROW) {
      return {false, Reason()};
    }
    if (sqlite3_column_type(ends.get(), 0) != SQLITE_NULL) {
      span = ArchiveTimeSpan{std::chrono::sys_seconds(std::chrono::seconds(ends.Int(0))),
                             std::chrono::sys_seconds(std::chrono::seconds(ends.Int(1)))};
    }
    return {};
  }

  ArchiveResult ReadFrames(const TimeRange& range,
                           const std::function<bool(const ArchivedFrame&)>& visit) {
    Statement rows;
    if (!rows.Prepare(db_,
                      "SELECT rx_time, kind, chunk FROM frames WHERE rx_time BETWEEN ?1 AND ?2 "
                      "ORDER BY rx_time, id")) {
      return {false, Reason()};
    }
    rows.Bind(1, range.from ? range.from->time_since_epoch().count() : INT64_MIN);
    rows.Bind(2, range.to ? range.to->time_since_epoch().count() : INT64_MAX);
    int step;
    while ((step = rows.Step()) == SQLITE_ROW) {
      const ArchivedFrame frame{std::chrono::sys_seconds(std::chrono::seconds(rows.Int(0))),
                                static_cast<ArchivedFrameKind>(rows.Int(1)), rows.Blob(2)};
      if (!visit(frame)) return {};
    }
    if (step != SQLITE_DONE) return {false, Reason()};
    return {};
  }

  ArchiveResult ReadOverviewRows(const std::function<void(const FrameOverview&)>& visit) {
    // The few source rows are looked up in memory, and the further sources of a frame only when
    // the archive has any: a frame is then read from the time index and its row, and nothing
    // else is searched per frame.
    std::unordered_map<std::int64_t, std::string> stations;
    Statement sources;
    if (!sources.Prepare(db_, "SELECT id, station FROM sources")) return {false, Reason()};
    int step;
    while ((step = sources.Step()) == SQLITE_ROW) {
      stations[sources.Int(0)] = std::string(sources.Text(1)) + '\n';
    }
    if (step != SQLITE_DONE) return {false, Reason()};
    Statement anyFurther;
    Statement further;
    if (!anyFurther.Prepare(db_, "SELECT EXISTS (SELECT 1 FROM further_sources)") ||
        anyFurther.Step() != SQLITE_ROW ||
        !further.Prepare(db_,
                         "SELECT o.station FROM further_sources e JOIN sources o ON "
                         "o.id = e.source_id WHERE e.frame_id = ?1")) {
      return {false, Reason()};
    }
    const bool lookFurther = anyFurther.Int(0) != 0;
    Statement rows;
    if (!rows.Prepare(db_,
                      "SELECT rx_time, kind, source_id, id FROM frames ORDER BY rx_time, id")) {
      return {false, Reason()};
    }
    std::string frameStations;
    while ((step = rows.Step()) == SQLITE_ROW) {
      const auto first = stations.find(rows.Int(2));
      frameStations = first != stations.end() ? first->second : "\n";
      if (lookFurther) {
        further.Bind(1, rows.Int(3));
        int found;
        while ((found = further.Step()) == SQLITE_ROW) {
          frameStations += further.Text(0);
          frameStations += '\n';
        }
        further.Reset();
        if (found != SQLITE_DONE) return {false, Reason()};
      }
      visit({std::chrono::sys_seconds(std::chrono::seconds(rows.Int(0))),
             static_cast<ArchivedFrameKind>(rows.Int(1)), frameStations});
    }
    if (step != SQLITE_DONE) return {false, Reason()};
    return {};
  }

  // Writes the schema into a new, empty file that only this process knows of.
  std::string CreateSchema() {
    // WAL lets readers go on while a batch is written; it is kept in the file once set.
    // Large pages: fewer writes per batch and less room lost at page ends for frames of about
    // 200 bytes. Only an empty file takes a page size.
    if (!Exec("PRAGMA page_size = 16384") || !Exec("PRAGMA journal_mode = WAL") ||
        !Exec("BEGIN IMMEDIATE")) {
      return Reason();
    }
    const std::string header = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                               "; PRAGMA user_version = " +
                               std::to_string(kArchiveSchemaVersion) + ";";
    if (!Exec(kSchema) || !Exec(header.c_str()) || !MarkSummariesCurrent() ||
        !Exec(("INSERT INTO archive_schema (version) VALUES (" +
               std::to_string(kArchiveSchemaVersion) + ")")
                  .c_str()) ||
        !Exec("COMMIT")) {
      const std::string reason = Reason();
      Exec("ROLLBACK");
      return reason;
    }
    return {};
  }

 private:
  ArchiveResult Unchanged(ArchiveResult read) const {
    if (!stamp_ || FileStamp::Of(watchedPath_) == stamp_) return read;
    return {false,
            "the archive was written while it was read without locks (its folder takes no new "
            "files, so readers and writers cannot share it); open it again"};
  }

  bool Insert(const ArchivedFrame& frame, std::int64_t time, std::int64_t fingerprint,
              std::int64_t sourceId) {
    summaries_.Add(time, frame.chunk);
    insert_.Bind(1, time);
    insert_.Bind(2, static_cast<std::int64_t>(frame.kind));
    insert_.Bind(3, fingerprint);
    insert_.Bind(4, sourceId);
    insert_.Bind(5, frame.chunk);
    const int inserted = insert_.Step();
    insert_.Reset();
    return inserted == SQLITE_DONE;
  }

  // Brings an archive of an earlier schema up to this one: the tables it lacks are added.
  // Summaries are left missing (summary_state empty) until they are rebuilt.
  std::string Upgrade() {
    if (!Exec("BEGIN IMMEDIATE")) return Reason();
    const std::string version = std::to_string(kArchiveSchemaVersion);
    if (!Exec(kSchema) ||
        !Exec(("UPDATE archive_schema SET version = " + version +
               "; PRAGMA user_version = " + version)
                  .c_str()) ||
        !Exec("COMMIT")) {
      const std::string reason = Reason();
      Exec("ROLLBACK");
      return "the archive cannot be brought to schema version " + version + " (" + reason + ")";
    }
    version_ = kArchiveSchemaVersion;
    return {};
  }

  // Whether summary_state holds this program's summary version; false when it cannot be read.
  bool ReadSummaryState(bool& current) {
    Statement state;
    if (!state.Prepare(db_, SummariesCurrentQuery().c_str()) || state.Step() != SQLITE_ROW) {
      return false;
    }
    current = state.Int(0) > 0;
    return true;
  }
  bool ReadSummaryState() {
    bool current = false;
    return ReadSummaryState(current) && current;
  }

  bool MarkSummariesCurrent() { return Exec(MarkSummariesCurrentStatement().c_str()); }

  // Writes the rows the builder holds, each merged with the row of its bucket written before.
  bool WriteSummaries() {
    if (summaries_.Empty()) return true;
    std::vector<SummaryRow> rows = summaries_.TakeRows();
    SummaryRow stored;
    for (SummaryRow& row : rows) {
      findSummary_.Bind(1, row.level);
      findSummary_.Bind(2, static_cast<std::int64_t>(row.kind));
      findSummary_.Bind(3, row.bucketStart);
      const int found = findSummary_.Step();
      if (found == SQLITE_ROW) {
        stored.firstTime = findSummary_.Int(0);
        stored.lastTime = findSummary_.Int(1);
        stored.frames = findSummary_.Int(2);
        const bool decoded = DecodeChannelStats(
            findSummary_.Blob(3), static_cast<int>(row.channels.size()), stored.channels);
        findSummary_.Reset();
        if (!decoded) return false;
        row.Merge(stored);
      } else {
        findSummary_.Reset();
        if (found != SQLITE_DONE) return false;
      }
      const std::vector<std::uint8_t> stats = EncodeChannelStats(row.channels);
      putSummary_.Bind(1, row.level);
      putSummary_.Bind(2, static_cast<std::int64_t>(row.kind));
      putSummary_.Bind(3, row.bucketStart);
      putSummary_.Bind(4, row.firstTime);
      putSummary_.Bind(5, row.lastTime);
      putSummary_.Bind(6, row.frames);
      putSummary_.Bind(7, std::span<const std::uint8_t>(stats));
      const int put = putSummary_.Step();
      putSummary_.Reset();
      if (put != SQLITE_DONE) return false;
    }
    return true;
  }

  // Walks the archived times around the batch (the index alone, nothing in memory).
  bool FindNeighbours(std::span<const ArchivedFrame> frames, ArchivedNeighbours& neighbours) {
    if (frames.empty()) return true;
    const TimeRange around = NeighbourhoodOf(frames);
    timesWithin_.Bind(1, around.from->time_since_epoch().count());
    timesWithin_.Bind(2, around.to->time_since_epoch().count());
    const ResetOnExit reset{timesWithin_};
    int step;
    while ((step = timesWithin_.Step()) == SQLITE_ROW)
      neighbours.NoteArchivedTime(timesWithin_.Int(0));
    return step == SQLITE_DONE;
  }

  // The source's row, added when new; -1 on failure.
  std::int64_t SourceId(const FrameSource& source) {
    addSource_.Bind(1, source.name);
    addSource_.Bind(2, source.station);
    const int added = addSource_.Step();
    addSource_.Reset();
    if (added != SQLITE_DONE) return -1;
    sourceId_.Bind(1, source.name);
    sourceId_.Bind(2, source.station);
    const std::int64_t id = sourceId_.Step() == SQLITE_ROW ? sourceId_.Int(0) : -1;
    sourceId_.Reset();
    return id;
  }

  bool Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  std::string Reason() const { return sqlite3_errmsg(db_); }

  // Rolls the transaction back with the summary rows it gathered; returns why it failed.
  std::string RollBack() {
    std::string reason = Reason();
    Exec("ROLLBACK");
    summaries_.Clear();
    return reason;
  }
  AddResult RolledBack() { return AddResult::Failure(RollBack()); }

  // Closed after the statements below are finalized (members end in reverse order).
  struct Connection {
    sqlite3* db;
    ~Connection() { sqlite3_close_v2(db); }
  };

  Connection connection_;
  sqlite3* const db_ = connection_.db;
  bool readOnly_ = false;
  int version_ = 0;
  Statement find_;
  Statement timesWithin_;
  Statement insert_;
  Statement addSource_;
  Statement sourceId_;
  Statement furtherSource_;
  Statement findSummary_;
  Statement putSummary_;
  bool summariesCurrent_ = false;
  SummaryBuilder summaries_;
  std::string watchedPath_;
  std::optional<FileStamp> stamp_;
};

// Opens `path` with `flags` and the busy timeout set before the first read; null with the
// reason when SQLite cannot open it.
sqlite3* OpenDatabase(const std::string& path, int flags, std::string& reason) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    reason = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

void RemoveDatabaseFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

// Makes a new archive at `path` so that no other process ever opens it half made (and refuses it
// as too short or as a foreign database): the schema goes into a file of its own beside it,
// which takes the name only while nothing has it. Empty when `path` is an archive now, ours or
// one another process made first; else the reason.
std::string CreateArchiveFile(const std::string& path) {
  const std::string making = path + ".creating-" + std::to_string(::getpid());
  RemoveDatabaseFiles(making);
  std::string reason;
  sqlite3* db =
      OpenDatabase(making, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, reason);
  if (!db) {
    RemoveDatabaseFiles(making);
    return reason;
  }
  {
    // Closing the last connection checkpoints the log into the file and removes it.
    SqliteArchive archive(db);
    if (std::string failure = archive.CreateSchema(); !failure.empty()) {
      RemoveDatabaseFiles(making);
      return failure;
    }
  }
  // link() never replaces a file; renameat2 without replacing serves file systems that have no
  // hard links.
  int placed = ::link(making.c_str(), path.c_str());
  if (placed != 0 && errno != EEXIST) {
    placed = ::renameat2(AT_FDCWD, making.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  }
  const int error = placed == 0 ? 0 : errno;
  RemoveDatabaseFiles(making);
  if (error != 0 && error != EEXIST) return std::strerror(error);
  // The new name is made to last before frames are committed under it.
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return {};
}

// Removes what processes killed while making an archive at `path` left beside it: the files
// `NAME.creating-PID` (with their journal files) of processes that are gone. A file whose
// process still runs is being made and is left alone.
void RemoveAbandonedCreations(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string prefix = target.filename().string() + ".creating-";
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::vector<std::filesystem::path> abandoned;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
    const char* digits = name.c_str() + prefix.size();
    if (*digits < '0' || *digits > '9') continue;
    char* rest = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &rest, 10);
    const std::string_view suffix(rest);
    if (errno != 0 || pid <= 0 || pid > std::numeric_limits<pid_t>::max() ||
        !(suffix.empty() || suffix == "-wal" || suffix == "-shm" || suffix == "-journal")) {
      continue;
    }
    if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) {
      abandoned.push_back(entry->path());
    }
  }
  for (const std::filesystem::path& file : abandoned) ::unlink(file.c_str());
}

// Whether a log beside the archive may hold committed frames that are not in the file yet.
bool LogPending(const std::string& path) {
  struct stat info {};
  if (::stat((path + "-wal").c_str(), &info) != 0) return errno != ENOENT;
  return info.st_size > 0;
}

// The archive as a URI that opens it without locks and without its log.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file://";
  for (const char c : std::filesystem::absolute(path).string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += c;
    } else {
      constexpr const char* kHex = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xf];
    }
  }
  return uri + "?immutable=1";
}

// Whether `path` is one of this program's archives: an SQLite file with its application id,
// read from the header before SQLite opens the file as usual. SQLite would first roll back a hot
// journal or checkpoint a pending log, and a file that is refused must stay exactly as it was.
// An archive's damage is not judged here; SQLite alone does that when it reads the archive with
// its log (a header that promises more pages than the file holds is what a checkpoint leaves
// for a moment, and for good after a kill, while the log still holds the pages).
std::string CheckIdentity(const std::string& path) {
  std::array<unsigned char, 100> header{};
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::strerror(errno);
  if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) {
    return "it is not an archive (too short for a database)";
  }
  if (std::memcmp(header.data(), "SQLite format 3", 16) != 0) {
    return "it is not an archive (not an SQLite database)";
  }
  const std::uint32_t applicationId =
      (std::uint32_t{header[68]} << 24) | (header[69] << 16) | (header[70] << 8) | header[71];
  if (applicationId == kApplicationId) return {};
  // Whether SQLite reads it at all tells another program's database from a damaged file. It is
  // asked without locks, journal or log, which writes nothing whatever the file holds.
  std::string reason;
  sqlite3* db = OpenDatabase(ImmutableUri(path),
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, reason);
  if (!db) return reason;
  Statement probe;
  const bool readable = probe.Prepare(db, "PRAGMA application_id") && probe.Step() == SQLITE_ROW;
  reason = readable ? "it is an SQLite database but not a frame archive" : DescribeFailure(db);
  probe.Reset();
  sqlite3_close_v2(db);
  return reason;
}

// Opens the archive for `use` and reads its schema. Adding takes a writable connection; reading a
// read-only one, which never writes the file. A read-only connection to a WAL database needs
// the shared memory file beside it, which SQLite cannot make in a folder that takes no new
// files (a read-only folder or medium). When no log is pending there either, every committed
// frame is in the file itself, and the archive is read without locks as an unchanging file,
// watched for any write while it is open (a writer elsewhere would have made the log first).
std::string OpenArchiveConnection(const std::string& path, ArchiveUse use,
                                  std::unique_ptr<SqliteArchive>& archive) {
  const int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  std::string reason;
  // Before the first read the busy timeout is set: a file another program holds for a moment
  // (its last close checkpoints) is waited for, never taken for a damaged one.
  sqlite3* db = OpenDatabase(
      path, flags | (use == ArchiveUse::Add ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY),
      reason);
  if (!db) return reason;
  if (use == ArchiveUse::Add && sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close_v2(db);
    return "it is read-only here (this user cannot write the file)";
  }
  archive = std::make_unique<SqliteArchive>(db);
  std::string failure = archive->Prepare(use);
  if (failure.empty()) return {};
  const int code = archive->ErrorCode() & 0xff;
  archive->LeaveLogOnClose();
  archive.reset();
  if (use != ArchiveUse::Read || (code != SQLITE_READONLY && code != SQLITE_CANTOPEN)) {
    return failure;
  }
  const std::optional<FileStamp> stamp = FileStamp::Of(path);
  if (!stamp || LogPending(path)) return failure;
  db = OpenDatabase(ImmutableUri(path), flags | SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reason);
  if (!db) return reason;
  archive = std::make_unique<SqliteArchive>(db);
  archive->WatchForWrites(path, *stamp);
  failure = archive->Prepare(use);
  if (!failure.empty()) archive.reset();
  return failure;
}

}  // namespace

OpenedArchive OpenSqliteArchive(const std::string& path, ArchiveUse use) {
  OpenedArchive opened;
  const auto fail = [&](const std::string& reason) {
    opened.failure = "Cannot open the archive \"" + path + "\": " + reason + ".";
    return std::move(opened);
  };
  if (use == ArchiveUse::Add) RemoveAbandonedCreations(path);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return fail(std::strerror(errno));
    if (use == ArchiveUse::Read) return fail("there is no such file");
    if (const std::string failure = CreateArchiveFile(path); !failure.empty()) return fail(failure);
    if (::stat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return fail("it is not a regular file");
  if (const std::string foreign = CheckIdentity(path); !foreign.empty()) return fail(foreign);

  std::unique_ptr<SqliteArchive> archive;
  if (const std::string failure = OpenArchiveConnection(path, use, archive); !failure.empty()) {
    return fail(failure);
  }
  if (archive->ReadOnly()) {
    // A newer archive is never written, not even by the checkpoint a writable connection makes
    // when it closes.
    if (use == ArchiveUse::Add) {
      archive->LeaveLogOnClose();
      archive.reset();
      if (const std::string failure = OpenArchiveConnection(path, ArchiveUse::Read, archive);
          !failure.empty()) {
        return fail(failure);
      }
    }
    opened.notice = ReadOnlyArchiveNotice(path, archive->SchemaVersion());
  }
  opened.archive = std::move(archive);
  return opened;
}

}  // namespace quorvane
