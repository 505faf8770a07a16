#include "archive/archive_store_fixture.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace quorvane::testing {
namespace {

std::string PostgresServer() {
  const char* uri = std::getenv("QUORVANE_TEST_POSTGRES_URI");
  return uri ? uri : "";
}

// Runs one statement on the server; fails the test with the server's reason.
void RunOnPostgres(const std::string& uri, const std::string& sql) {
  PGconn* connection = PQconnectdb(uri.c_str());
  ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
  PGresult* result = PQexec(connection, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
      << sql << ": " << PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
}

}  // namespace

std::string StoreName(const ::testing::TestParamInfo<Store>& info) {
  return info.param == Store::Sqlite ? "Sqlite" : "Postgres";
}

void ArchiveStoreTest::SetUp() {
  ScratchFolderTest::SetUp();
  if (GetParam() == Store::Sqlite) {
    name_ = (folder_ / "mission.sqlite").string();
    return;
  }
  const std::string server = PostgresServer();
  ASSERT_FALSE(server.empty())
      << "QUORVANE_TEST_POSTGRES_URI is not set: run the PostgreSQL cases through "
         "tests/archive/run_with_postgres.sh (ctest: archive_postgres)";
  static std::atomic<int> serial{0};
  database_ = "archive_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
  RunOnPostgres(server + "/postgres", "CREATE DATABASE " + database_);
  name_ = server + "/" + database_;
}

void ArchiveStoreTest::TearDown() {
  if (!database_.empty()) {
    RunOnPostgres(PostgresServer() + "/postgres",
                  "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
  }
  ScratchFolderTest::TearDown();
}

void ArchiveStoreTest::ExecuteSql(const std::string& sql) const {
  if (GetParam() == Store::Postgres) {
    RunOnPostgres(name_, sql);
    return;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(name_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

long long ArchiveStoreTest::CountFrames() const {
  if (GetParam() == Store::Postgres) {
    PGconn* connection = PQconnectdb(name_.c_str());
    PGresult* result = PQexec(connection, "SELECT count(*) FROM frames");
    const long long count =
        PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoll(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    PQfinish(connection);
    return count;
  }
  sqlite3* db = nullptr;
  long long count = -1;
  if (sqlite3_open_v2(name_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM frames", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

std::string ArchiveStoreTest::PublicSchemaSnapshot() const {
  return QueryText(
      "SELECT string_agg(c.relname || ':' || c.relkind::text || ':' || CASE WHEN c.relkind = "
      "'r' THEN (xpath('/row/x/text()', query_to_xml(format('SELECT count(*) || '' '' || "
      "md5(coalesce(string_agg(t::text, '';'' ORDER BY t::text), '''')) AS x FROM public.%I t', "
      "c.relname), false, true, '')))[1]::text ELSE '' END || ':' || "
      "coalesce(obj_description(c.oid, 'pg_class'), ''), ',' ORDER BY c.relname) FROM pg_class c "
      "WHERE c.relnamespace = 'public'::regnamespace");
}

std::string ArchiveStoreTest::QueryText(const std::string& sql) const {
  std::string text;
  if (GetParam() == Store::Postgres) {
    PGconn* connection = PQconnectdb(name_.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << sql << ": " << PQerrorMessage(connection);
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0) {
      text = PQgetvalue(result, 0, 0);
    }
    PQclear(result);
    PQfinish(connection);
    return text;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(name_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    if (statement && sqlite3_step(statement) == SQLITE_ROW &&
        sqlite3_column_text(statement, 0) != nullptr) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return text;
}

FrameSet MakeFrames(int count, std::chrono::sys_seconds first, std::chrono::seconds spacing,
                    int seed) {
  FrameSet set;
  set.chunks.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    FrameChunk chunk = FrameChunk::Long();
    chunk.SetU32(2, static_cast<std::uint32_t>(i));
    chunk.SetU32(6, static_cast<std::uint32_t>(seed));
    set.chunks.push_back(chunk.bytes());
  }
  for (int i = 0; i < count; ++i) {
    set.frames.push_back({first + i * spacing, ArchivedFrameKind::Long, set.chunks[i]});
  }
  return set;
}

std::chrono::sys_seconds MissionDay() {
  using namespace std::chrono;
  return sys_days{year{2026} / November / 2} + hours{6};
}

}  // namespace quorvane::testing
