#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "limits/channel_limits.h"

namespace quorvane {

// A limits file larger than this is refused: operators write a few hundred lines at most.
inline constexpr std::size_t kMaxLimitsFileBytes = 1024 * 1024;
// The longest persistence: a state that needs more records than a long pass holds never shows.
inline constexpr int kMaxPersistence = 100000;

// What reading a limits file gave: the active set, or why the file was refused. A file with any
// error is refused whole, so nothing of it is ever half applied.
struct LimitsFileResult {
  LimitSet limits;
  // "FILE:LINE: what is wrong", in line order; at most a screenful.
  std::vector<std::string> errors;

  bool ok() const { return errors.empty(); }
};

// Lines end in CR LF, LF or CR. Lines before the first "[SET]" may hold "active = SET" (default:
// "default"); each set holds "CHANNEL = CLAUSE, CLAUSE..." entries with the clauses
// "red LOW..HIGH", "yellow LOW..HIGH" (either bound may be left out), "red VALUE...",
// "yellow VALUE...", "persistence N" and "disabled". "#" starts a comment, except "#" followed by
// a digit, which is part of a channel name ("long:Attitude Status #2"). Numbers are written with
// a "." whatever the locale, so one file serves every station.
LimitsFileResult ParseLimitsText(std::string_view text, std::string_view fileName);

// Reads and parses the file; an unreadable or oversized file is refused with its reason.
LimitsFileResult ReadLimitsFile(const std::string& path);

}  // namespace quorvane
