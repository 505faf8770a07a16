#pragma once

#include <string>

#include "archive/summary_row.h"

namespace quorvane {

// Whether the summaries beside the frames are current: summary_state holds a row of this
// program's kSummaryVersion while they are complete, and none while they are missing or of
// another version. Both stores read and write that mark with these statements.
//
// Who keeps the summaries is decided under the write lock that adds and rebuilds both take, by
// what the mark says inside the transaction that changes them, never by what it said when the
// archive was opened: an add opened while they were missing but committed after a rebuild must
// count its frames in, and one opened while they were current must not write into summaries
// that have since gone out of date or belong to another version.

// One row: the number of marks of this version, 0 when the summaries are not current.
inline std::string SummariesCurrentQuery() {
  return "SELECT count(*) FROM summary_state WHERE version = " + std::to_string(kSummaryVersion);
}

inline std::string MarkSummariesCurrentStatement() {
  return "INSERT INTO summary_state (version) VALUES (" + std::to_string(kSummaryVersion) + ")";
}

// Where a rebuild starts: no summaries and no mark.
inline constexpr const char* kForgetSummariesStatement =
    "DELETE FROM summaries; DELETE FROM summary_state";

}  // namespace quorvane
