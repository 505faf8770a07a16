#include "archive/postgres_uri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/frame_archive.h"

namespace quorvane {
namespace {

// An archive is named by its scheme, hosts, ports and database as libpq reads them; a URI that
// libpq would read otherwise than it is written is named by its scheme alone.
TEST(PostgresUri, ShownNameHoldsOnlyTheServerAndTheDatabase) {
  struct Case {
    const char* uri;
    const char* shown;
  };
  for (const Case& c : {
           Case{"postgresql://station:s3cret@db.example:5432/mission",
                "postgresql://db.example:5432/mission"},
           Case{"postgres://db.example/mission?sslmode=require&password=s3cret",
                "postgres://db.example/mission"},
           Case{"postgresql://station@[::1]:5433,rx-2.example:5434/deep%20space",
                "postgresql://[::1]:5433,rx-2.example:5434/deep%20space"},
           Case{"postgresql:///mission?host=/var/run/postgresql",
                "postgresql://%2Fvar%2Frun%2Fpostgresql/mission"},
           Case{"postgresql://h1,h2/mission?port=6000", "postgresql://h1:6000,h2:6000/mission"},
           Case{"postgresql://station:pa/ss@db.example/mission", "postgresql://..."},
           Case{"postgresql://station:pa@ss@db.example/mission", "postgresql://..."},
           Case{"postgresql://station:pa%zzss@db.example/mission", "postgresql://..."},
           Case{"postgresql://db.example/mission?passwort=s3cret", "postgresql://..."},
           Case{"/srv/mission/archive.sqlite", "/srv/mission/archive.sqlite"},
       }) {
    EXPECT_EQ(DisplayArchiveName(c.uri), c.shown) << c.uri;
  }
}

// What libpq and the server say about a connection keeps its own words; only the URI's hidden
// values go, quoted or not, whole or in part, in any case.
TEST(PostgresUri, MessagesLoseTheHiddenValuesAndNothingElse) {
  struct Case {
    const char* message;
    std::vector<std::string> hidden;
    const char* masked;
  };
  for (const Case& c : {
           Case{"FATAL: password authentication failed for user \"Station7\"",
                {"station7", "s3cret"},
                "FATAL: password authentication failed for user \"****\""},
           Case{"FATAL: unrecognized configuration parameter \"opt7qk\"",
                {"-c opt7Qk=1"},
                "FATAL: unrecognized configuration parameter \"****\""},
           Case{"FATAL: invalid command-line argument for server process: arg7Qk",
                {"arg7Qk"},
                "FATAL: invalid command-line argument for server process: ****"},
           Case{"connection to server at \"localhost\" (127.0.0.1), port 5433 failed",
                {"s3cret", "station"},
                "connection to server at \"localhost\" (127.0.0.1), port 5433 failed"},
       }) {
    EXPECT_EQ(MaskHiddenValues(c.message, c.hidden), c.masked) << c.message;
  }
}

// The URI's own values are what is hidden: the user, the password and every parameter but the
// host, port and database.
TEST(PostgresUri, HiddenValuesAreTheUserInformationAndTheParameters) {
  const PostgresUriParts parts = ReadPostgresUri(
      "postgresql://station:pa%40ss@db.example:5432/mission?application_name=rx&sslmode=prefer");
  EXPECT_TRUE(parts.unreadable.empty()) << parts.unreadable;
  EXPECT_EQ(parts.shown, "postgresql://db.example:5432/mission");
  EXPECT_EQ(parts.hidden, (std::vector<std::string>{"station", "pa@ss", "rx", "prefer"}));
}

}  // namespace
}  // namespace quorvane
