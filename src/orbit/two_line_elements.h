#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "orbit/mean_elements.h"

namespace quorvane::orbit {

// One element set as read: the satellite's name (the title line of a three-line set, else
// empty), the epoch as a Unix time and the mean elements in the model's units.
struct ElementSet {
  std::string name;
  std::string internationalDesignator;
  double epochUnixSeconds = 0;
  MeanElements elements;
};

// Whether the checksum digit in column 69 is checked. Sets from the catalogue providers always
// carry a right one; only hand-made test sets go without.
enum class ChecksumRule { Checked, Ignored };

struct LineProblem {
  int lineNumber = 0;  // 1-based, in the text read
  std::string reason;
};

// Lines 1 and 2 of a set, each of 69 columns (blanks after them are ignored). Every field is
// checked: its columns, its digits and its range; the satellite number must agree.
std::variant<ElementSet, LineProblem> ParseElementLines(std::string_view line1,
                                                        std::string_view line2,
                                                        ChecksumRule checksum,
                                                        int firstLineNumber = 1);

// The modulo-10 checksum of the first 68 columns: digits count as themselves, "-" as one.
int LineChecksum(std::string_view line);

// A file of sets as CelesTrak, Space-Track and SatNOGS DB give them: two-line sets, or
// three-line sets with a title line (a leading "0 " on it is dropped), blank lines allowed.
// A bad set is reported by line and skipped; the others are still read.
struct ElementFile {
  std::vector<ElementSet> sets;
  std::vector<LineProblem> problems;
};
ElementFile ParseElementText(std::string_view text);

// A TLE file larger than this is not one (the whole public catalogue is under 5 MB).
inline constexpr std::size_t kMaxElementFileBytes = 64u << 20;

struct ElementFileRead {
  std::string failure;  // empty when the file was read; else why not, naming the file
  ElementFile contents;
};
ElementFileRead ReadElementFile(const std::string& path);

}  // namespace quorvane::orbit
