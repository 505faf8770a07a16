#include "archive/postgres_archive.h"

#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "archive/batch_repeats.h"
#include "archive/schema_version.h"
#include "archive/postgres_uri.h"
#include "archive/summary_builder.h"
#include "archive/summary_state.h"

namespace quorvane {
namespace {

// Serialises the writers of one database, as SQLite's write lock does: the check for a frame
// already there and the insert of a new one must not interleave with another station's batch.
constexpr const char* kWriterLock = "SELECT pg_advisory_xact_lock(5316678220545376594)";

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS archive_schema (version integer NOT NULL);
CREATE TABLE IF NOT EXISTS sources (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  name text NOT NULL,
  station text NOT NULL,
  UNIQUE (name, station));
CREATE TABLE IF NOT EXISTS frames (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  rx_time bigint NOT NULL,
  kind smallint NOT NULL,
  fingerprint bigint NOT NULL,
  -- A source row is made before the frames that name it and never removed; a foreign key here
  -- would cost a lookup per frame that COPY adds.
  source_id bigint NOT NULL,
  chunk bytea NOT NULL);
CREATE INDEX IF NOT EXISTS frames_by_time ON frames (rx_time, fingerprint);
CREATE TABLE IF NOT EXISTS further_sources (
  frame_id bigint NOT NULL REFERENCES frames (id),
  source_id bigint NOT NULL REFERENCES sources (id),
  PRIMARY KEY (frame_id, source_id));
CREATE TABLE IF NOT EXISTS summaries (
  level bigint NOT NULL,
  kind smallint NOT NULL,
  bucket_start bigint NOT NULL,
  first_time bigint NOT NULL,
  last_time bigint NOT NULL,
  frames bigint NOT NULL,
  stats bytea NOT NULL,
  PRIMARY KEY (level, kind, bucket_start));
CREATE TABLE IF NOT EXISTS summary_state (version integer NOT NULL);
)sql";

// Marks the version table of every archive this store makes, as the SQLite store's application
// id does: a schema whose version table carries it is an archive, whatever a later version of
// the schema changes in its tables.
constexpr const char* kArchiveMark = "Quorvane frame archive";

// The archive's tables with their columns as the server names them, in order. Archives made
// before the mark are known by these; tables of these names that differ are another program's.
struct ArchiveTable {
  const char* name;
  const char* columns;
};
constexpr ArchiveTable kArchiveTables[] = {
    {"archive_schema", "version integer"},
    {"sources", "id bigint, name text, station text"},
    {"frames",
     "id bigint, rx_time bigint, kind smallint, fingerprint bigint, source_id bigint, "
     "chunk bytea"},
    {"further_sources", "frame_id bigint, source_id bigint"},
    {"summaries",
     "level bigint, kind smallint, bucket_start bigint, first_time bigint, "
     "last_time bigint, frames bigint, stats bytea"},
    {"summary_state", "version integer"},
};
// The tables every archive has had since the first version of the schema.
constexpr const char* kFirstTables[] = {"sources", "frames", "further_sources"};

// Every relation of the schema that unqualified names find and new tables go to: its name,
// kind, comment and columns.
constexpr const char* kSchemaContents =
    "SELECT c.relname, c.relkind, coalesce(obj_description(c.oid, 'pg_class'), ''), "
    "coalesce((SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod), ', ' "
    "ORDER BY a.attnum) FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT "
    "a.attisdropped), '') FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
    "n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S') "
    "ORDER BY c.relname";

// Frames fetched and turned into summaries at a time, when rebuilding.
constexpr int kRebuildFrames = 32768;

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnectionDeleter {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};

// Binary COPY rows: big-endian integers, each field led by its length.
class CopyRows {
 public:
  CopyRows() { bytes_.assign(kHeader, kHeader + sizeof kHeader - 1); }
  void StartRow(std::int16_t fields) { Put(static_cast<std::uint64_t>(fields), 2); }
  void Int64(std::int64_t value) {
    Put(8, 4);
    Put(static_cast<std::uint64_t>(value), 8);
  }
  void Int16(std::int16_t value) {
    Put(2, 4);
    Put(static_cast<std::uint16_t>(value), 2);
  }
  void Bytes(std::span<const std::uint8_t> data) {
    Put(data.size(), 4);
    bytes_.insert(bytes_.end(), reinterpret_cast<const char*>(data.data()),
                  reinterpret_cast<const char*>(data.data()) + data.size());
  }
  const std::vector<char>& Finish() {
    Put(0xFFFF, 2);
    return bytes_;
  }

 private:
  // The signature, then a flags field and a header extension length, both 0.
  static constexpr char kHeader[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
  void Put(std::uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
      bytes_.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
  }
  std::vector<char> bytes_;
};

// A binary bytea field.
std::span<const std::uint8_t> BytesOf(PGresult* result, int row, int column) {
  return {reinterpret_cast<const std::uint8_t*>(PQgetvalue(result, row, column)),
          static_cast<std::size_t>(PQgetlength(result, row, column))};
}

std::int64_t ReadInt(const char* data, int length) {
  std::uint64_t value = 0;
  for (int i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(data[i]);
  // Sign-extend smallint and integer columns.
  if (length < 8 && length > 0 && (static_cast<unsigned char>(data[0]) & 0x80)) {
    value |= ~std::uint64_t{0} << (length * 8);
  }
  return static_cast<std::int64_t>(value);
}

// libpq's messages run over several lines, the later ones indented ("server closed the
// connection unexpectedly\n\tThis probably means..."), and end with a full stop and a line end.
// Messages here are one line that ends where the caller adds its own full stop.
std::string OneLineReason(std::string_view message, std::string_view otherwise) {
  std::string line;
  bool atLineStart = false;
  bool inSpace = false;
  for (const char c : message) {
    if (c == '\n') {
      atLineStart = true;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      inSpace = true;
      continue;
    }
    if (!line.empty()) {
      // A new line that is not indented is a message of its own.
      if (atLineStart && !inSpace) {
        line += "; ";
      } else if (atLineStart || inSpace) {
        line += ' ';
      }
    }
    atLineStart = inSpace = false;
    line += c;
  }
  while (!line.empty() && line.back() == '.') line.pop_back();
  return line.empty() ? std::string(otherwise) : line;
}

// What the schema holds, as far as the archive is concerned.
enum class Holding { Nothing, Archive, SomethingElse };

class PostgresArchive final : public FrameArchive {
 public:
  // `hidden` are the values of the URI that no message may show.
  PostgresArchive(PGconn* connection, std::vector<std::string> hidden)
      : connection_(connection), hidden_(std::move(hidden)) {}

  std::string Prepare(ArchiveUse use) {
    // Messages of the server (NOTICEs for tables that exist already) stay out of the terminal.
    PQsetNoticeProcessor(
        connection_.get(), [](void*, const char*) {}, nullptr);
    // The archive's statements are short lookups and bulk copies, where compiling a plan to
    // machine code costs more than it saves (tens of milliseconds per batch). A server without
    // the setting refuses it, which changes nothing.
    Command("SET jit = off");
    std::string notAnArchive;
    std::optional<Holding> holding = Inspect(notAnArchive);
    if (!holding) return Reason();
    if (*holding == Holding::SomethingElse) return notAnArchive;
    if (*holding == Holding::Nothing) {
      if (use == ArchiveUse::Read) return "it holds no frame archive";
      if (!Command("BEGIN") || !Command(kWriterLock)) return RollBack();
      // Again under the lock: another station may have made the archive meanwhile.
      holding = Inspect(notAnArchive);
      if (!holding) return RollBack();
      if (*holding == Holding::SomethingElse) {
        Command("ROLLBACK");
        return notAnArchive;
      }
      if (*holding == Holding::Nothing && !CreateArchive()) return RollBack();
      if (!Command("COMMIT")) return RollBack();
    }
    Result version = Query("SELECT max(version) FROM archive_schema");
    if (!version || PQgetisnull(version.get(), 0, 0))
      return "the archive is damaged (no schema version)";
    const int marks[] = {std::atoi(PQgetvalue(version.get(), 0, 0))};
    const SchemaVerdict verdict = JudgeSchemaVersion(marks, use);
    version_ = verdict.version;
    readOnly_ = verdict.readOnly;
    // An archive of an earlier schema gains the tables it lacks; its summaries stay missing
    // until they are rebuilt.
    if (verdict.upgrade) {
      if (!Command("BEGIN") || !Command(kWriterLock) || !Command(kSchema) ||
          !Command("ALTER TABLE frames DROP CONSTRAINT IF EXISTS frames_source_id_fkey") ||
          !Command("UPDATE archive_schema SET version = " +
                   std::to_string(kArchiveSchemaVersion)) ||
          !Command("COMMIT")) {
        return RollBack();
      }
      version_ = kArchiveSchemaVersion;
    }
    Result state = Query("SELECT to_regclass('summary_state') IS NOT NULL");
    if (!state) return Reason();
    if (PQgetvalue(state.get(), 0, 0)[0] == 't') {
      const std::optional<bool> current = ReadSummaryMark();
      if (!current) return Reason();
      summariesCurrent_ = *current;
    }
    return {};
  }

  bool SummariesCurrent() const override { return summariesCurrent_; }

  ArchiveResult ReadSummaries(const SummaryRange& range,
                              const std::function<void(const SummaryRow&)>& visit) override {
    const std::string level = std::to_string(range.level);
    const std::string kind = std::to_string(static_cast<int>(range.kind));
    const std::string first = std::to_string(range.firstStart);
    const std::string last = std::to_string(range.lastStart);
    const char* values[] = {level.c_str(), kind.c_str(), first.c_str(), last.c_str()};
    SummaryRow row;
    row.level = range.level;
    row.kind = range.kind;
    const int channels = ChannelsOfKind(range.kind).count;
    bool damaged = false;
    const ArchiveResult read = StreamRows(
        "SELECT bucket_start, first_time, last_time, frames, stats FROM summaries WHERE level = "
        "$1::bigint AND kind = $2::smallint AND bucket_start BETWEEN $3::bigint AND $4::bigint "
        "ORDER BY bucket_start",
        4, values, [&](PGresult* result) {
          row.bucketStart = ReadInt(PQgetvalue(result, 0, 0), 8);
          row.firstTime = ReadInt(PQgetvalue(result, 0, 1), 8);
          row.lastTime = ReadInt(PQgetvalue(result, 0, 2), 8);
          row.frames = ReadInt(PQgetvalue(result, 0, 3), 8);
          if (!DecodeChannelStats(BytesOf(result, 0, 4), channels, row.channels)) {
            damaged = true;
            return false;
          }
          visit(row);
          return true;
        });
    if (damaged) return {false, "a summary row is damaged"};
    return read;
  }

  ArchiveResult RebuildSummaries() override {
    if (ReadOnly()) return {false, kReadOnlyArchiveReason};
    const auto failed = [&]() -> ArchiveResult { return {false, RollBack()}; };
    summaries_.Begin(true);
    if (!Command("BEGIN") || !Command(kWriterLock) || !Command(kForgetSummariesStatement) ||
        !Command("DECLARE rebuild_frames NO SCROLL CURSOR FOR SELECT rx_time, chunk FROM frames "
                 "WHERE kind IN (1, 2)")) {
      return failed();
    }
    const std::string fetch =
        "FETCH FORWARD " + std::to_string(kRebuildFrames) + " FROM rebuild_frames";
    for (;;) {
      Result rows(
          PQexecParams(connection_.get(), fetch.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1));
      if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK) return failed();
      const int count = PQntuples(rows.get());
      for (int row = 0; row < count; ++row) {
        summaries_.Add(ReadInt(PQgetvalue(rows.get(), row, 0), 8), BytesOf(rows.get(), row, 1));
      }
      if (!WriteSummaries()) return failed();
      if (count == 0) break;
    }
    if (!Command("CLOSE rebuild_frames") || !MarkSummariesCurrent() || !Command("COMMIT")) {
      return failed();
    }
    summariesCurrent_ = true;
    return {};
  }

  ArchiveResult ReadTimeSpan(std::optional<ArchiveTimeSpan>& span) override {
    span.reset();
    Result ends = Query("SELECT min(rx_time), max(rx_time) FROM frames");
    if (!ends) return {false, Reason()};
    if (!PQgetisnull(ends.get(), 0, 0)) {
      span = ArchiveTimeSpan{
          std::chrono::sys_seconds(std::chrono::seconds(std::stoll(PQgetvalue(ends.get(), 0, 0)))),
          std::chrono::sys_seconds(std::chrono::seconds(std::stoll(PQgetvalue(ends.get(), 0, 1))))};
    }
    return {};
  }

  ArchiveResult KeepCaptureTime(const std::string& digest, std::chrono::sys_seconds proposed,
                                std::chrono::sys_seconds& kept) override {
    if (ReadOnly()) return {false, kReadOnlyArchiveReason};
    // Under the writers' lock: two stations making the table at once would otherwise collide.
    if (!Command("BEGIN") || !Command(kWriterLock) ||
        !Command("CREATE TABLE IF NOT EXISTS capture_times (digest text PRIMARY KEY, "
                 "untagged_time bigint NOT NULL)")) {
      return {false, RollBack()};
    }
    const std::string time = std::to_string(proposed.time_since_epoch().count());
    const char* values[] = {digest.c_str(), time.c_str()};
    Result row(PQexecParams(connection_.get(),
                            "WITH added AS (INSERT INTO capture_times (digest, untagged_time) "
                            "VALUES ($1, $2::bigint) ON CONFLICT (digest) DO NOTHING RETURNING "
                            "untagged_time) SELECT untagged_time FROM added UNION ALL "
                            "SELECT untagged_time FROM capture_times WHERE digest = $1",
                            2, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(row.get()) != PGRES_TUPLES_OK || PQntuples(row.get()) < 1) {
      return {false, RollBack()};
    }
    kept = std::chrono::sys_seconds(std::chrono::seconds(std::stoll(PQgetvalue(row.get(), 0, 0))));
    if (!Command("COMMIT")) return {false, RollBack()};
    return {};
  }

  int SchemaVersion() const override { return version_; }
  bool ReadOnly() const override { return readOnly_; }

  AddResult AddBatch(const FrameSource& source, std::span<const ArchivedFrame> frames) override {
    if (ReadOnly()) return AddResult::Failure(kReadOnlyArchiveReason);
    if (!Command("BEGIN") || !Command(kWriterLock)) return RolledBack();
    // The lock that a rebuild takes too is held from here: what the summary mark says now stays
    // so until COMMIT.
    const std::optional<bool> summariesCurrent = ReadSummaryMark();
    if (!summariesCurrent) return RolledBack();
    summaries_.Begin(*summariesCurrent);
    const std::string sourceId = SourceId(source);
    if (sourceId.empty()) return RolledBack();

    std::vector<std::int64_t> fingerprints(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
      fingerprints[i] = ChunkFingerprint(frames[i].chunk);
    // The frames of the batch that the archive holds already, with their first source.
    std::vector<std::pair<std::int64_t, std::int64_t>> existing(frames.size(), {-1, -1});
    ArchivedNeighbours neighbours(frames);
    if (!FindNeighbours(frames, neighbours)) return RolledBack();
    if (neighbours.AnyNear() && !FindExisting(frames, fingerprints, neighbours, existing)) {
      return RolledBack();
    }

    AddResult result;
    CopyRows rows;
    std::string furtherFrames;
    BatchRepeats repeats(frames);
    const std::int64_t ownSource = std::stoll(sourceId);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (repeats.RepeatsKept(i, fingerprints[i])) {
        ++result.alreadyThere;
        continue;
      }
      if (existing[i].first >= 0) {
        ++result.alreadyThere;
        if (existing[i].second != ownSource) {
          furtherFrames += (furtherFrames.empty() ? "" : ",") + std::to_string(existing[i].first);
        }
        continue;
      }
      summaries_.Add(frames[i].rxTime.time_since_epoch().count(), frames[i].chunk);
      rows.StartRow(5);
      rows.Int64(frames[i].rxTime.time_since_epoch().count());
      rows.Int16(static_cast<std::int16_t>(frames[i].kind));
      rows.Int64(fingerprints[i]);
      rows.Int64(ownSource);
      rows.Bytes(frames[i].chunk);
      ++result.added;
    }
    if (result.added > 0 &&
        !Copy(
            "COPY frames (rx_time, kind, fingerprint, source_id, chunk) FROM STDIN (FORMAT binary)",
            rows.Finish())) {
      return RolledBack();
    }
    if (!furtherFrames.empty()) {
      const std::string array = "{" + furtherFrames + "}";
      const char* values[] = {array.c_str(), sourceId.c_str()};
      Result added(PQexecParams(connection_.get(),
                                "INSERT INTO further_sources (frame_id, source_id) "
                                "SELECT unnest($1::bigint[]), $2::bigint ON CONFLICT DO NOTHING",
                                2, nullptr, values, nullptr, nullptr, 0));
      if (PQresultStatus(added.get()) != PGRES_COMMAND_OK) return RolledBack();
    }
    if (!WriteSummaries() || !Command("COMMIT")) return RolledBack();
    summariesCurrent_ = *summariesCurrent;
    return result;
  }

  ArchiveResult ReadRange(const TimeRange& range,
                          const std::function<bool(const ArchivedFrame&)>& visit) override {
    const std::string from =
        std::to_string(range.from ? range.from->time_since_epoch().count() : INT64_MIN);
    const std::string to =
        std::to_string(range.to ? range.to->time_since_epoch().count() : INT64_MAX);
    const char* values[] = {from.c_str(), to.c_str()};
    std::vector<std::uint8_t> chunk;
    return StreamRows(
        "SELECT rx_time, kind, chunk FROM frames WHERE rx_time BETWEEN $1::bigint AND $2::bigint "
        "ORDER BY rx_time, id",
        2, values, [&](PGresult* row) {
          const char* bytes = PQgetvalue(row, 0, 2);
          chunk.assign(bytes, bytes + PQgetlength(row, 0, 2));
          const ArchivedFrame frame{
              std::chrono::sys_seconds(std::chrono::seconds(ReadInt(PQgetvalue(row, 0, 0), 8))),
              static_cast<ArchivedFrameKind>(ReadInt(PQgetvalue(row, 0, 1), 2)), chunk};
          return visit(frame);
        });
  }

  ArchiveResult ReadOverview(const std::function<void(const FrameOverview&)>& visit) override {
    const auto visitRow = [&](PGresult* row, std::string_view stations) {
      visit({std::chrono::sys_seconds(std::chrono::seconds(ReadInt(PQgetvalue(row, 0, 0), 8))),
             static_cast<ArchivedFrameKind>(ReadInt(PQgetvalue(row, 0, 1), 2)), stations});
      return true;
    };
    Result further = Query("SELECT EXISTS (SELECT 1 FROM further_sources)");
    if (!further) return {false, Reason()};
    if (PQgetvalue(further.get(), 0, 0)[0] == 't') {
      return StreamRows(
          "SELECT f.rx_time, f.kind, s.station || chr(10) || coalesce((SELECT "
          "string_agg(o.station || chr(10), '') FROM further_sources e JOIN sources o ON o.id = "
          "e.source_id WHERE e.frame_id = f.id), '') FROM frames f JOIN sources s ON s.id = "
          "f.source_id ORDER BY f.rx_time, f.id",
          0, nullptr, [&](PGresult* row) {
            return visitRow(row,
                            std::string_view(PQgetvalue(row, 0, 2),
                                             static_cast<std::size_t>(PQgetlength(row, 0, 2))));
          });
    }
    // Each frame heard at one station: its station from the few source rows held in memory,
    // with no search per frame on the server.
    Result sources = Query("SELECT id, station FROM sources");
    if (!sources) return {false, Reason()};
    std::unordered_map<std::int64_t, std::string> stations;
    for (int i = 0; i < PQntuples(sources.get()); ++i) {
      stations[std::stoll(PQgetvalue(sources.get(), i, 0))] =
          std::string(PQgetvalue(sources.get(), i, 1)) + '\n';
    }
    return StreamRows("SELECT rx_time, kind, source_id FROM frames ORDER BY rx_time, id", 0,
                      nullptr, [&](PGresult* row) {
                        const auto found = stations.find(ReadInt(PQgetvalue(row, 0, 2), 8));
                        return visitRow(row, found != stations.end()
                                                 ? std::string_view(found->second)
                                                 : std::string_view("\n"));
                      });
  }

 private:
  // Walks the archived times around the batch, row by row.
  bool FindNeighbours(std::span<const ArchivedFrame> frames, ArchivedNeighbours& neighbours) {
    if (frames.empty()) return true;
    const TimeRange around = NeighbourhoodOf(frames);
    const std::string from = std::to_string(around.from->time_since_epoch().count());
    const std::string to = std::to_string(around.to->time_since_epoch().count());
    const char* values[] = {from.c_str(), to.c_str()};
    return StreamRows(
               "SELECT DISTINCT rx_time FROM frames WHERE rx_time BETWEEN $1::bigint AND "
               "$2::bigint ORDER BY rx_time",
               2, values,
               [&](PGresult* row) {
                 neighbours.NoteArchivedTime(ReadInt(PQgetvalue(row, 0, 0), 8));
                 return true;
               })
        .ok;
  }

  // Copies the batch beside the archive and matches it there in one statement.
  bool FindExisting(std::span<const ArchivedFrame> frames,
                    const std::vector<std::int64_t>& fingerprints,
                    const ArchivedNeighbours& neighbours,
                    std::vector<std::pair<std::int64_t, std::int64_t>>& existing) {
    if (!Command("CREATE TEMPORARY TABLE IF NOT EXISTS staged_frames (seq bigint, rx_time "
                 "bigint, fingerprint bigint, chunk bytea) ON COMMIT DELETE ROWS")) {
      return false;
    }
    CopyRows rows;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (!neighbours.Near(i)) continue;
      rows.StartRow(4);
      rows.Int64(static_cast<std::int64_t>(i));
      rows.Int64(frames[i].rxTime.time_since_epoch().count());
      rows.Int64(fingerprints[i]);
      rows.Bytes(frames[i].chunk);
    }
    if (!Copy("COPY staged_frames (seq, rx_time, fingerprint, chunk) FROM STDIN (FORMAT binary)",
              rows.Finish())) {
      return false;
    }
    // One probe of the time index per staged frame. The staged table has no statistics, and as
    // a plain join the planner chose to scan every archived frame, so each batch took longer
    // the larger the archive grew.
    Result matches = Query(
        "SELECT s.seq, m.id, m.source_id FROM staged_frames s CROSS JOIN LATERAL (SELECT f.id, "
        "f.source_id FROM frames f WHERE f.rx_time BETWEEN s.rx_time - 30 AND s.rx_time + 30 AND "
        "f.fingerprint = s.fingerprint AND f.chunk = s.chunk ORDER BY f.id LIMIT 1) m");
    if (!matches) return false;
    for (int row = 0; row < PQntuples(matches.get()); ++row) {
      const auto seq = static_cast<std::size_t>(std::stoll(PQgetvalue(matches.get(), row, 0)));
      if (seq >= existing.size()) continue;
      existing[seq] = {std::stoll(PQgetvalue(matches.get(), row, 1)),
                       std::stoll(PQgetvalue(matches.get(), row, 2))};
    }
    return true;
  }

  std::string SourceId(const FrameSource& source) {
    const char* values[] = {source.name.c_str(), source.station.c_str()};
    Result id(PQexecParams(connection_.get(),
                           "WITH added AS (INSERT INTO sources (name, station) VALUES ($1, $2) "
                           "ON CONFLICT (name, station) DO NOTHING RETURNING id) "
                           "SELECT id FROM added UNION ALL "
                           "SELECT id FROM sources WHERE name = $1 AND station = $2",
                           2, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(id.get()) != PGRES_TUPLES_OK || PQntuples(id.get()) < 1) return {};
    return PQgetvalue(id.get(), 0, 0);
  }

  // Runs a query row by row (single-row mode), so a range of millions of frames never sits in
  // memory at once. Results come in binary.
  ArchiveResult StreamRows(const char* sql, int count, const char* const* values,
                           const std::function<bool(PGresult*)>& row) {
    PGconn* connection = connection_.get();
    if (!PQsendQueryParams(connection, sql, count, nullptr, values, nullptr, nullptr, 1) ||
        !PQsetSingleRowMode(connection)) {
      return {false, Reason()};
    }
    ArchiveResult outcome;
    bool wanted = true;
    while (PGresult* raw = PQgetResult(connection)) {
      const Result result(raw);
      const ExecStatusType status = PQresultStatus(raw);
      if (status == PGRES_SINGLE_TUPLE) {
        if (wanted && !row(raw)) {
          wanted = false;
          // The rest of the rows are dropped by the server instead of sent.
          if (PGcancel* cancel = PQgetCancel(connection)) {
            char ignored[256];
            PQcancel(cancel, ignored, sizeof ignored);
            PQfreeCancel(cancel);
          }
        }
      } else if (status != PGRES_TUPLES_OK && wanted && outcome.ok) {
        outcome = {false, MaskHiddenValues(OneLineReason(PQresultErrorMessage(raw),
                                                         "the server refused a query"),
                                           hidden_)};
      }
    }
    return outcome;
  }

  bool Copy(const char* sql, const std::vector<char>& bytes) {
    Result started(PQexec(connection_.get(), sql));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN) return false;
    // In pieces: libpq takes an int length, and the server starts on the rows sooner.
    constexpr std::size_t kPieceBytes = 1 << 20;
    for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
      const std::size_t piece = std::min(kPieceBytes, bytes.size() - at);
      if (PQputCopyData(connection_.get(), bytes.data() + at, static_cast<int>(piece)) != 1) {
        // Ends the copy as failed, so the connection can roll back.
        PQputCopyEnd(connection_.get(), "the frames could not be sent");
        while (PGresult* more = PQgetResult(connection_.get())) PQclear(more);
        return false;
      }
    }
    if (PQputCopyEnd(connection_.get(), nullptr) != 1) return false;
    Result ended(PQgetResult(connection_.get()));
    const bool ok = PQresultStatus(ended.get()) == PGRES_COMMAND_OK;
    while (PGresult* more = PQgetResult(connection_.get())) PQclear(more);
    return ok;
  }

  Result Query(const char* sql) {
    Result result(PQexec(connection_.get(), sql));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) return nullptr;
    return result;
  }
  // A statement run for its effect; a SELECT of a lock function returns a row, which counts.
  bool Command(const std::string& sql) {
    Result result(PQexec(connection_.get(), sql.c_str()));
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }
  std::string Reason() const {
    return MaskHiddenValues(
        OneLineReason(PQerrorMessage(connection_.get()), "the server refused a statement"),
        hidden_);
  }
  // Rolls the transaction back with the summary rows it gathered; returns why it failed.
  std::string RollBack() {
    const std::string reason = Reason();
    Command("ROLLBACK");
    summaries_.Clear();
    return reason;
  }
  AddResult RolledBack() { return AddResult::Failure(RollBack()); }

  bool MarkSummariesCurrent() { return Command(MarkSummariesCurrentStatement()); }

  // Whether summary_state holds this program's summary version; nullopt when it cannot be read.
  std::optional<bool> ReadSummaryMark() {
    Result marks = Query(SummariesCurrentQuery().c_str());
    if (!marks) return std::nullopt;
    return std::atoll(PQgetvalue(marks.get(), 0, 0)) > 0;
  }

  // What the schema that unqualified names find holds; `why` says why it is not an archive. A
  // table named as one of the archive's is taken for it only beside the marked version table,
  // or, in an archive made before the mark, with every table and column as the archive has
  // them: another program's table is never read or written as the archive's.
  std::optional<Holding> Inspect(std::string& why) {
    Result contents = Query(kSchemaContents);
    if (!contents) return std::nullopt;
    const int rows = PQntuples(contents.get());
    const auto text = [&](int row, int column) {
      return std::string(PQgetvalue(contents.get(), row, column));
    };
    std::map<std::string, int, std::less<>> byName;
    for (int row = 0; row < rows; ++row) byName.emplace(text(row, 0), row);
    const auto versionTable = byName.find("archive_schema");
    if (versionTable != byName.end() && text(versionTable->second, 2) == kArchiveMark) {
      return Holding::Archive;
    }
    why = "it is not a frame archive: ";
    for (const ArchiveTable& table : kArchiveTables) {
      const auto found = byName.find(table.name);
      if (found == byName.end()) continue;
      const std::string kind = text(found->second, 1);
      const std::string columns = text(found->second, 3);
      if ((kind != "r" && kind != "p") || columns != table.columns) {
        why += "its table \"" + found->first + "\" has the columns (" + columns +
               "), an archive's (" + table.columns + ")";
        return Holding::SomethingElse;
      }
    }
    if (versionTable != byName.end()) {
      for (const char* name : kFirstTables) {
        if (!byName.contains(name)) {
          why += "it has a table \"archive_schema\" but none named \"" + std::string(name) + "\"";
          return Holding::SomethingElse;
        }
      }
      return Holding::Archive;
    }
    if (rows == 0) return Holding::Nothing;
    why += "it holds tables of another program (";
    for (int row = 0; row < std::min(rows, 3); ++row) {
      why += (row > 0 ? ", \"" : "\"") + text(row, 0) + "\"";
    }
    why += rows > 3 ? ", ...)" : ")";
    why += ", and an archive is made only in a database or schema of its own";
    return Holding::SomethingElse;
  }

  // Makes the archive's tables in an empty schema, with the version, the mark and the mark of
  // current (because empty) summaries.
  bool CreateArchive() {
    return Command(kSchema) &&
           Command("INSERT INTO archive_schema (version) VALUES (" +
                   std::to_string(kArchiveSchemaVersion) + ")") &&
           Command(std::string("COMMENT ON TABLE archive_schema IS '") + kArchiveMark + "'") &&
           MarkSummariesCurrent();
  }

  // Writes the rows the builder holds: the stored rows of the same buckets are taken out,
  // merged in, and everything goes back in one COPY.
  bool WriteSummaries() {
    if (summaries_.Empty()) return true;
    std::vector<SummaryRow> rows = summaries_.TakeRows();
    std::string levels = "{", kinds = "{", starts = "{";
    std::map<std::tuple<std::int64_t, int, std::int64_t>, SummaryRow*> byKey;
    for (SummaryRow& row : rows) {
      const char* comma = levels.size() > 1 ? "," : "";
      levels += comma + std::to_string(row.level);
      kinds += comma + std::to_string(static_cast<int>(row.kind));
      starts += comma + std::to_string(row.bucketStart);
      byKey[{row.level, static_cast<int>(row.kind), row.bucketStart}] = &row;
    }
    levels += "}";
    kinds += "}";
    starts += "}";
    const char* values[] = {levels.c_str(), kinds.c_str(), starts.c_str()};
    Result taken(PQexecParams(
        connection_.get(),
        "DELETE FROM summaries s USING unnest($1::bigint[], $2::smallint[], $3::bigint[]) AS "
        "k (level, kind, bucket_start) WHERE s.level = k.level AND s.kind = k.kind AND "
        "s.bucket_start = k.bucket_start RETURNING s.level, s.kind, s.bucket_start, "
        "s.first_time, s.last_time, s.frames, s.stats",
        3, nullptr, values, nullptr, nullptr, 1));
    if (PQresultStatus(taken.get()) != PGRES_TUPLES_OK) return false;
    SummaryRow stored;
    for (int i = 0; i < PQntuples(taken.get()); ++i) {
      const auto found = byKey.find({ReadInt(PQgetvalue(taken.get(), i, 0), 8),
                                     static_cast<int>(ReadInt(PQgetvalue(taken.get(), i, 1), 2)),
                                     ReadInt(PQgetvalue(taken.get(), i, 2), 8)});
      if (found == byKey.end()) continue;
      stored.firstTime = ReadInt(PQgetvalue(taken.get(), i, 3), 8);
      stored.lastTime = ReadInt(PQgetvalue(taken.get(), i, 4), 8);
      stored.frames = ReadInt(PQgetvalue(taken.get(), i, 5), 8);
      if (!DecodeChannelStats(BytesOf(taken.get(), i, 6),
                              static_cast<int>(found->second->channels.size()), stored.channels)) {
        return false;
      }
      found->second->Merge(stored);
    }
    CopyRows copy;
    for (const SummaryRow& row : rows) {
      copy.StartRow(7);
      copy.Int64(row.level);
      copy.Int16(static_cast<std::int16_t>(row.kind));
      copy.Int64(row.bucketStart);
      copy.Int64(row.firstTime);
      copy.Int64(row.lastTime);
      copy.Int64(row.frames);
      copy.Bytes(EncodeChannelStats(row.channels));
    }
    return Copy(
        "COPY summaries (level, kind, bucket_start, first_time, last_time, frames, stats) FROM "
        "STDIN (FORMAT binary)",
        copy.Finish());
  }

  std::unique_ptr<PGconn, ConnectionDeleter> connection_;
  const std::vector<std::string> hidden_;
  int version_ = 0;
  bool readOnly_ = false;
  bool summariesCurrent_ = false;
  SummaryBuilder summaries_;
};

}  // namespace

OpenedArchive OpenPostgresArchive(const std::string& uri, ArchiveUse use) {
  OpenedArchive opened;
  PostgresUriParts parts = ReadPostgresUri(uri);
  const auto fail = [&](const std::string& reason) {
    opened.failure = "Cannot open the archive \"" + parts.shown + "\": " + reason + ".";
    return std::move(opened);
  };
  // A URI libpq would read otherwise than it is written is never used: it would connect to a
  // host made of pieces of a password, and name them.
  if (!parts.unreadable.empty()) return fail(parts.unreadable);
  PGconn* connection = PQconnectdb(uri.c_str());
  if (!connection) return fail("out of memory");
  auto archive = std::make_unique<PostgresArchive>(connection, parts.hidden);
  if (PQstatus(connection) != CONNECTION_OK) {
    return fail(MaskHiddenValues(
        OneLineReason(PQerrorMessage(connection), "the server cannot be reached"), parts.hidden));
  }
  const std::string failure = archive->Prepare(use);
  if (!failure.empty()) return fail(failure);
  if (archive->ReadOnly()) {
    opened.notice = ReadOnlyArchiveNotice(parts.shown, archive->SchemaVersion());
  }
  opened.archive = std::move(archive);
  return opened;
}

}  // namespace quorvane
