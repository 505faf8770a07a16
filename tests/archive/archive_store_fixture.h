#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "archive/archive_opening.h"
#include "support/frame_builder.h"
#include "support/scratch_folder.h"

namespace quorvane::testing {

enum class Store { Sqlite, Postgres };

std::string StoreName(const ::testing::TestParamInfo<Store>& info);

// Each test gets an archive of its own in the store it runs against: a file in its scratch
// folder, or a fresh database on the PostgreSQL server named by QUORVANE_TEST_POSTGRES_URI
// (a URI without a database; tests/archive/run_with_postgres.sh starts a throwaway server).
// Without that variable the PostgreSQL cases fail: they are never silently passed.
class ArchiveStoreTest : public ScratchFolderTest, public ::testing::WithParamInterface<Store> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The archive's name: a path or a URI.
  const std::string& Name() const { return name_; }
  OpenedArchive Open(ArchiveUse use = ArchiveUse::Add) const {
    return OpenFrameArchive(name_, use);
  }
  // Runs SQL on the archive outside the program (to age its schema or damage it).
  void ExecuteSql(const std::string& sql) const;
  // Frames in the archive, counted outside the program.
  long long CountFrames() const;
  // PostgreSQL: every table of the public schema with its row count and a digest of its rows,
  // and every other relation by name and kind, with their comments. Equal snapshots mean nothing
  // in the schema changed.
  std::string PublicSchemaSnapshot() const;
  // The first column of the first row of a query run outside the program, as text; empty for
  // none or NULL.
  std::string QueryText(const std::string& sql) const;

 private:
  std::string name_;
  std::string database_;
};

// Another program's tables that carry names the archive uses, with rows: a "sources" table much
// like the archive's (its own column besides) and fifty rows of "summaries".
inline constexpr const char* kOtherProgramsSources =
    "CREATE TABLE sources (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, name text NOT "
    "NULL, station text NOT NULL, owner text, UNIQUE (name, station)); INSERT INTO sources "
    "(name, station, owner) VALUES ('feed', 'north', 'accounts'), ('feed', 'south', 'sales');";
inline constexpr const char* kOtherProgramsSummaries =
    "CREATE TABLE summaries (level bigint, kind smallint, bucket_start bigint, first_time "
    "bigint, last_time bigint, frames bigint, stats bytea, note text); INSERT INTO summaries "
    "SELECT 60, 2, n * 60, n * 60, n * 60 + 59, n, '\\x00', 'theirs' FROM generate_series(1, 50) "
    "n;";

// Frames for batches: long frames that differ in their bytes, `spacing` seconds apart.
struct FrameSet {
  std::vector<Bytes> chunks;
  std::vector<ArchivedFrame> frames;
};
FrameSet MakeFrames(int count, std::chrono::sys_seconds first, std::chrono::seconds spacing,
                    int seed = 0);

// 2026-11-02 06:00:00 UTC.
std::chrono::sys_seconds MissionDay();

// Another program's write transaction on an SQLite archive, held until Release.
class SqliteLock {
 public:
  explicit SqliteLock(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
  }
  ~SqliteLock() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace quorvane::testing
