#include "archive/sqlite_archive.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "archive/batch_repeats.h"
#include "archive/summary_builder.h"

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

// A file SQLite would take for a database but that is cut short: its header promises more
// pages than the file holds. SQLite reads such a file without complaint until a missing page is
// needed, and writing to it would seal the damage in.
std::string CheckFileHeader(const std::string& path, std::uint64_t size) {
  std::array<unsigned char, 100> header{};
  std::ifstream file(path, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) {
    return "it is not an archive (too short for a database)";
  }
  if (std::memcmp(header.data(), "SQLite format 3", 16) != 0) {
    return "it is not an archive (not an SQLite database)";
  }
  std::uint32_t pageSize = (header[16] << 8) | header[17];
  if (pageSize == 1) pageSize = 65536;
  const std::uint32_t pages =
      (std::uint32_t{header[28]} << 24) | (header[29] << 16) | (header[30] << 8) | header[31];
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0 ||
      std::uint64_t{pages} * pageSize > size) {
    return "the archive is damaged (the file is shorter than its header says)";
  }
  return {};
}

class SqliteArchive final : public FrameArchive {
 public:
  explicit SqliteArchive(sqlite3* db) : connection_{db} {}

  // Reads the schema and gets the statements ready; empty on success, else the reason.
  std::string Prepare(bool readOnly, ArchiveUse use) {
    readOnly_ = readOnly;
    // FULL syncs the WAL at each commit: a committed batch survives a power cut too. The cache
    // holds the recent end of the time index, where new frames go.
    if (!Exec("PRAGMA synchronous = FULL") || !Exec("PRAGMA cache_size = -16384")) return Reason();
    Statement version;
    if (!version.Prepare(db_, "SELECT version FROM archive_schema") ||
        version.Step() != SQLITE_ROW) {
      return "the archive is damaged (" + Reason() + ")";
    }
    version_ = static_cast<int>(version.Int(0));
    version.Reset();
    summariesCurrent_ = ReadSummaryState();
    if (readOnly_) return {};
    if (use == ArchiveUse::Add && version_ < kArchiveSchemaVersion) {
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
    return prepared ? std::string() : "the archive is damaged (" + Reason() + ")";
  }

  int SchemaVersion() const override { return version_; }
  bool ReadOnly() const override { return readOnly_; }
  bool SummariesCurrent() const override { return summariesCurrent_; }

  AddResult AddBatch(const FrameSource& source, std::span<const ArchivedFrame> frames) override {
    AddResult result;
    if (readOnly_) return AddResult::Failure(kReadOnlyArchiveReason);
    // IMMEDIATE takes the write lock at once, so a second writer waits in the busy handler
    // instead of failing when its read turns into a write.
    if (!Exec("BEGIN IMMEDIATE")) return AddResult::Failure(Reason());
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
    return result;
  }

  ArchiveResult ReadSummaries(const SummaryRange& range,
                              const std::function<void(const SummaryRow&)>& visit) override {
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
    if (!Exec("DELETE FROM summaries; DELETE FROM summary_state")) return rolledBack();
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

  ArchiveResult ReadTimeSpan(std::optional<ArchiveTimeSpan>& span) override {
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

  ArchiveResult ReadRange(const TimeRange& range,
                          const std::function<bool(const ArchivedFrame&)>& visit) override {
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

  ArchiveResult ReadOverview(const std::function<void(const FrameOverview&)>& visit) override {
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
  bool Insert(const ArchivedFrame& frame, std::int64_t time, std::int64_t fingerprint,
              std::int64_t sourceId) {
    if (summariesCurrent_) summaries_.Add(time, frame.chunk);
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

  // Whether summary_state holds this program's summary version.
  bool ReadSummaryState() {
    Statement state;
    if (!state.Prepare(db_, "SELECT count(*) FROM summary_state WHERE version = ?1")) return false;
    state.Bind(1, std::int64_t{kSummaryVersion});
    return state.Step() == SQLITE_ROW && state.Int(0) > 0;
  }

  bool MarkSummariesCurrent() {
    return Exec(
        ("INSERT INTO summary_state (version) VALUES (" + std::to_string(kSummaryVersion) + ")")
            .c_str());
  }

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
};

// Reads the header's application id and schema version without writing anything.
bool ReadHeaderIds(sqlite3* db, std::int64_t& applicationId, std::int64_t& userVersion) {
  Statement id;
  Statement version;
  if (!id.Prepare(db, "PRAGMA application_id") || id.Step() != SQLITE_ROW) return false;
  if (!version.Prepare(db, "PRAGMA user_version") || version.Step() != SQLITE_ROW) return false;
  applicationId = id.Int(0);
  userVersion = version.Int(0);
  return true;
}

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

}  // namespace

OpenedArchive OpenSqliteArchive(const std::string& path, ArchiveUse use) {
  OpenedArchive opened;
  const auto fail = [&](const std::string& reason) {
    opened.failure = "Cannot open the archive \"" + path + "\": " + reason + ".";
    return std::move(opened);
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return fail(std::strerror(errno));
    if (use == ArchiveUse::Read) return fail("there is no such file");
    if (const std::string failure = CreateArchiveFile(path); !failure.empty()) return fail(failure);
    if (::stat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return fail("it is not a regular file");
  if (const std::string damage = CheckFileHeader(path, static_cast<std::uint64_t>(info.st_size));
      !damage.empty()) {
    return fail(damage);
  }

  bool readOnly = false;
  std::string reason;
  // Before the first read the busy timeout is set: a file another program holds for a moment
  // (its last close checkpoints) is waited for, never taken for a damaged one.
  sqlite3* db = OpenDatabase(
      path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, reason);
  if (!db) return fail(reason);
  std::int64_t applicationId = 0;
  std::int64_t userVersion = 0;
  if (!ReadHeaderIds(db, applicationId, userVersion)) {
    const int code = sqlite3_errcode(db) & 0xff;  // the primary code of an extended one
    reason = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      return fail("another program has held it locked for a minute (" + reason + ")");
    }
    return fail("the archive is damaged (" + reason + ")");
  }
  if (applicationId != kApplicationId) {
    sqlite3_close_v2(db);
    return fail("it is an SQLite database but not a frame archive");
  }
  if (userVersion > kArchiveSchemaVersion) {
    sqlite3_close_v2(db);
    db = OpenDatabase(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, reason);
    if (!db) return fail(reason);
    readOnly = true;
    opened.notice = "The archive \"" + path + "\" has schema version " +
                    std::to_string(userVersion) + ", newer than this program's " +
                    std::to_string(kArchiveSchemaVersion) +
                    ": it is opened read-only and nothing is added to it.";
  }
  auto archive = std::make_unique<SqliteArchive>(db);
  const std::string failure = archive->Prepare(readOnly, use);
  if (!failure.empty()) return fail(failure);
  opened.archive = std::move(archive);
  return opened;
}

}  // namespace quorvane
