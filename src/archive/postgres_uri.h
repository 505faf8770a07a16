#pragma once

#include <string>
#include <vector>

namespace quorvane {

// A PostgreSQL URI as libpq reads it, split into what a message may show and what it never
// shows. Shown: the scheme, the hosts with their ports and the database name. Never shown: the
// user name, the password and the value of any other parameter, written in the URI or echoed
// back by libpq or the server.
struct PostgresUriParts {
  // Why the URI is not read as written, in words that carry none of its text; empty when it is.
  std::string unreadable;
  // "postgresql://HOST:PORT/DATABASE"; the scheme and "..." alone for a URI that is unreadable.
  std::string shown;
  // The user name, the password and every other parameter's value, as libpq reads them.
  std::vector<std::string> hidden;
};

PostgresUriParts ReadPostgresUri(const std::string& uri);

// `message` with every hidden value in it masked by "****", and every quoted text that holds
// one or is part of one (the server folds names to lower case and quotes pieces of options).
std::string MaskHiddenValues(std::string message, const std::vector<std::string>& hidden);

}  // namespace quorvane
