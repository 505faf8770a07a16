#include "orbit/two_line_elements.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "orbit/orbit_math.h"
#include "orbit/wgs72.h"

namespace quorvane::orbit {
namespace {

constexpr std::size_t kLineColumns = 69;

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Columns first..last, 1-based and inclusive, as the format's tables number them.
std::string_view Columns(std::string_view line, int first, int last) {
  // substr throws if first - 1 lies past the end; ParseElementLines pads both lines to 69 columns
  // first, so every field it asks for exists.
  return line.substr(static_cast<std::size_t>(first - 1),
                     static_cast<std::size_t>(last - first + 1));
}

std::optional<double> Decimal(std::string_view field) {
  field = TrimBlanks(field);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty()) return std::nullopt;
  double value = 0;
  // chars_format::fixed takes no exponent and the whole field must be consumed, so "1e3" or "1.5x"
  // fail; the leading '+' is stripped above because from_chars rejects it.
  const auto [end, error] =
      std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<long> Whole(std::string_view field) {
  field = TrimBlanks(field);
  if (field.empty()) return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// "12345-6" stands for 0.12345e-6: a sign, five digits behind an implied point, a signed
// exponent digit.
std::optional<double> ImpliedPointExponent(std::string_view field) {
  double sign = 1.0;
  // The field needs at least 8 characters, and a blank sign counts as plus. Example: "-11606-4"
  // gives mantissa 11606, times 1e-5 is 0.11606, times 10^-4 and negated is -1.1606e-5.
  if (field.front() == '-')
    sign = -1.0;
  else if (field.front() != ' ' && field.front() != '+')
    return std::nullopt;
  const std::string_view digits = field.substr(1, 5);
  const std::string_view exponentSign = field.substr(6, 1);
  const std::string_view exponentDigit = field.substr(7, 1);
  double mantissa = 0;
  for (const char c : digits) {
    if (c == ' ')
      mantissa *= 10;  // blanks stand for leading zeros
    else if (std::isdigit(static_cast<unsigned char>(c)))
      mantissa = mantissa * 10 + (c - '0');
    else
      return std::nullopt;
  }
  if (exponentSign != "-" && exponentSign != "+" && exponentSign != " ") return std::nullopt;
  if (!std::isdigit(static_cast<unsigned char>(exponentDigit.front()))) return std::nullopt;
  const int exponent = (exponentSign == "-" ? -1 : 1) * (exponentDigit.front() - '0');
  return sign * mantissa * 1e-5 * std::pow(10.0, exponent);
}

// Five columns: digits, or a letter and four digits (Alpha-5: A = 10 .. Z = 33 without I, O).
std::optional<long> CatalogueNumber(std::string_view field) {
  const std::string_view trimmed = TrimBlanks(field);
  if (trimmed.empty()) return std::nullopt;
  const char first = field.front();
  // Example: 'A' gives 10, 'J' gives 19 less one for I, so 18, and 'P' gives 25 less two, so 23;
  // "A0001" is then 100001. The four digits after the letter may hold no blanks.
  if (std::isupper(static_cast<unsigned char>(first)) && first != 'I' && first != 'O') {
    const auto rest = Whole(field.substr(1));
    if (!rest || field.substr(1).find(' ') != std::string_view::npos) return std::nullopt;
    int letter = first - 'A' + 10;
    if (first > 'I') --letter;
    if (first > 'O') --letter;
    return letter * 10000L + *rest;
  }
  const auto number = Whole(field);
  if (!number || *number < 0) return std::nullopt;
  return number;
}

struct FieldCheck {
  LineProblem problem;
  bool failed = false;
};

std::optional<double> Angle(std::string_view field, double limit) {
  const auto value = Decimal(field);
  if (!value || *value < 0.0 || *value > limit) return std::nullopt;
  return value;
}

// Days from 1970-01-01 to 1 January of `year`; the set's day 1.0 is that midnight.
double UnixDaysAtYearStart(int year) {
  // Counts whole years forward from 1970, or backward for earlier years, with the Gregorian leap
  // rule.
  long days = 0;
  for (int y = 1970; y < year; ++y)
    days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
  for (int y = year; y < 1970; ++y)
    days -= (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
  return static_cast<double>(days);
}

}  // namespace

int LineChecksum(std::string_view line) {
  int sum = 0;
  // Only the first 68 columns count: each digit adds its value, each '-' adds 1 and any other
  // character adds nothing; column 69 should hold the sum mod 10.
  for (const char c : line.substr(0, kLineColumns - 1)) {
    if (std::isdigit(static_cast<unsigned char>(c)))
      sum += c - '0';
    else if (c == '-')
      sum += 1;
  }
  return sum % 10;
}

std::variant<ElementSet, LineProblem> ParseElementLines(std::string_view line1,
                                                        std::string_view line2,
                                                        ChecksumRule checksum,
                                                        int firstLineNumber) {
  const auto problem = [&](int which, std::string reason) {
    return LineProblem{firstLineNumber + which - 1, std::move(reason)};
  };
  const std::string_view lines[2] = {line1, line2};
  for (int which = 1; which <= 2; ++which) {
    std::string_view line = lines[which - 1];
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.size() < kLineColumns - 1 || line.size() > kLineColumns) {
      return problem(which, "line " + std::to_string(which) + " of a set has " +
                                std::to_string(line.size()) + " columns, not 69");
    }
    if (line[0] != static_cast<char>('0' + which) || line[1] != ' ') {
      return problem(which, "expected line " + std::to_string(which) + " of a set");
    }
    if (checksum == ChecksumRule::Checked) {
      if (line.size() < kLineColumns || !std::isdigit(static_cast<unsigned char>(line[68]))) {
        return problem(which, "no checksum digit in column 69");
      }
      if (line[68] - '0' != LineChecksum(line)) {
        return problem(which, "checksum " + std::string(1, line[68]) +
                                  " does not match the line (" +
                                  std::to_string(LineChecksum(line)) + ")");
      }
    }
  }
  // The checks above used trimmed views; these copies are cut to 69 columns and padded with blanks
  // so each Columns call stays inside the string and a missing column 69 reads as blank.
  std::string l1(line1.substr(0, std::min(line1.size(), kLineColumns)));
  std::string l2(line2.substr(0, std::min(line2.size(), kLineColumns)));
  l1.resize(kLineColumns, ' ');
  l2.resize(kLineColumns, ' ');

  ElementSet set;
  MeanElements& el = set.elements;
  const auto number1 = CatalogueNumber(Columns(l1, 3, 7));
  const auto number2 = CatalogueNumber(Columns(l2, 3, 7));
  if (!number1) return problem(1, "satellite number (columns 3-7) is not a number");
  if (!number2) return problem(2, "satellite number (columns 3-7) is not a number");
  if (*number1 != *number2) {
    return problem(2, "satellite number " + std::to_string(*number2) + " differs from line 1's " +
                          std::to_string(*number1));
  }
  el.noradNumber = *number1;
  set.internationalDesignator = std::string(TrimBlanks(Columns(l1, 10, 17)));

  const auto year = Whole(Columns(l1, 19, 20));
  const auto dayOfYear = Decimal(Columns(l1, 21, 32));
  // Day 1.0 is the year's first midnight, so a day of 1.5 adds half a day, 43200 s; the bound 367
  // admits day 366 of leap years.
  if (!year || *year < 0 || Columns(l1, 19, 20).find(' ') != std::string_view::npos) {
    return problem(1, "epoch year (columns 19-20) is not two digits");
  }
  if (!dayOfYear || *dayOfYear < 1.0 || *dayOfYear >= 367.0) {
    return problem(1, "epoch day (columns 21-32) is not a day of the year");
  }
  // Two-digit years: 57..99 are 1957..1999, the rest 2000..2056.
  const int fullYear = static_cast<int>(*year < 57 ? 2000 + *year : 1900 + *year);
  const double unixDays = UnixDaysAtYearStart(fullYear) + (*dayOfYear - 1.0);
  set.epochUnixSeconds = unixDays * 86400.0;
  el.epochDays = unixDays + kModelEpochToUnixDays;

  const double radPerMinute = kTwoPi / wgs72::kMinutesPerDay;
  const auto ndot = Decimal(Columns(l1, 34, 43));
  if (!ndot) return problem(1, "first derivative of mean motion (columns 34-43) is not a number");
  const auto nddot = ImpliedPointExponent(Columns(l1, 45, 52));
  if (!nddot) return problem(1, "second derivative of mean motion (columns 45-52) is malformed");
  const auto bstar = ImpliedPointExponent(Columns(l1, 54, 61));
  if (!bstar) return problem(1, "drag term (columns 54-61) is malformed");
  // The set gives rates in revolutions per day and per day squared; each is turned into radians
  // and divided by minutes per day once or twice to get rad/min and rad/min².
  el.meanMotionDot = *ndot * radPerMinute / wgs72::kMinutesPerDay;
  el.meanMotionDotDot = *nddot * radPerMinute / (wgs72::kMinutesPerDay * wgs72::kMinutesPerDay);
  el.bstar = *bstar;

  const auto inclination = Angle(Columns(l2, 9, 16), 180.0);
  if (!inclination) return problem(2, "inclination (columns 9-16) is not within 0..180 degrees");
  const auto node = Angle(Columns(l2, 18, 25), 360.0);
  if (!node) return problem(2, "right ascension (columns 18-25) is not within 0..360 degrees");
  const std::string_view eccentricityDigits = Columns(l2, 27, 33);
  // Seven digits with an implied leading point: "0001234" gives 1234 × 1e-7 = 0.0001234. The extra
  // check rejects signs, which Whole alone would accept.
  const auto eccentricity = Whole(eccentricityDigits);
  if (!eccentricity || *eccentricity < 0 ||
      eccentricityDigits.find_first_not_of(" 0123456789") != std::string_view::npos) {
    return problem(2, "eccentricity (columns 27-33) is not seven digits");
  }
  const auto perigee = Angle(Columns(l2, 35, 42), 360.0);
  if (!perigee)
    return problem(2, "argument of perigee (columns 35-42) is not within 0..360 degrees");
  const auto anomaly = Angle(Columns(l2, 44, 51), 360.0);
  if (!anomaly) return problem(2, "mean anomaly (columns 44-51) is not within 0..360 degrees");
  const auto meanMotion = Decimal(Columns(l2, 53, 63));
  if (!meanMotion || *meanMotion <= 0.0 || *meanMotion > 20.0) {
    return problem(2, "mean motion (columns 53-63) is not within 0..20 revolutions a day");
  }
  el.inclination = *inclination * kDegree;
  el.rightAscension = *node * kDegree;
  el.eccentricity = static_cast<double>(*eccentricity) * 1e-7;
  el.argumentOfPerigee = *perigee * kDegree;
  el.meanAnomaly = *anomaly * kDegree;
  el.meanMotion = *meanMotion * radPerMinute;
  return set;
}

ElementFile ParseElementText(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // Lines end at "\r\n", "\r" or "\n"; a last line without a terminator is kept, and a trailing
    // terminator adds no empty line.
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const std::size_t next =
        (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  ElementFile file;
  std::string title;
  bool titleSeen = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TrimBlanks(lines[i]);
    const int lineNumber = static_cast<int>(i) + 1;
    if (line.empty()) continue;
    if (line.starts_with("1 ")) {
      if (i + 1 >= lines.size() || !TrimBlanks(lines[i + 1]).starts_with("2 ")) {
        file.problems.push_back({lineNumber, "line 1 of a set is not followed by its line 2"});
        titleSeen = false;
        continue;
      }
      auto parsed = ParseElementLines(lines[i], lines[i + 1], ChecksumRule::Checked, lineNumber);
      ++i;
      if (auto* set = std::get_if<ElementSet>(&parsed)) {
        // A title names only the set right after it; titleSeen is cleared after every set or stray
        // line so it never carries over.
        if (titleSeen) set->name = title;
        file.sets.push_back(std::move(*set));
      } else {
        file.problems.push_back(std::get<LineProblem>(parsed));
      }
      titleSeen = false;
      continue;
    }
    if (line.starts_with("2 ")) {
      file.problems.push_back({lineNumber, "line 2 of a set without its line 1"});
      titleSeen = false;
      continue;
    }
    // Any line not starting with "1 " or "2 " counts as a title; of two in a row the earlier one
    // is reported and replaced.
    if (titleSeen) {
      file.problems.push_back({lineNumber - 1, "a title line not followed by a set"});
    }
    // A title: 24 columns by the format, longer ones kept as they are.
    title = std::string(line.starts_with("0 ") ? TrimBlanks(line.substr(2)) : line);
    titleSeen = true;
  }
  // A title with no set after it at the end is reported against the text's last line number.
  if (titleSeen) {
    file.problems.push_back({static_cast<int>(lines.size()), "a title line not followed by a set"});
  }
  return file;
}

ElementFileRead ReadElementFile(const std::string& path) {
  ElementFileRead read;
  // Binary mode keeps "\r" characters, which ParseElementText splits on itself.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    read.failure = "Cannot read the TLE file \"" + path + "\"";
    return read;
  }
  std::string text;
  char buffer[65536];
  // read fails on the last short chunk, but gcount still gives the bytes it got, so that chunk is
  // kept before the loop ends.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    // The check runs after each chunk, so reading stops once the total passes
    // kMaxElementFileBytes; shifting by 20 bits states the cap in MB.
    if (text.size() > kMaxElementFileBytes) {
      read.failure = "The TLE file \"" + path + "\" is larger than " +
                     std::to_string(kMaxElementFileBytes >> 20) + " MB";
      return read;
    }
  }
  // End of file sets failbit, not badbit, so only a real read error is reported here.
  if (file.bad()) {
    read.failure = "Cannot read the TLE file \"" + path + "\"";
    return read;
  }
  read.contents = ParseElementText(text);
  return read;
}

}  // namespace quorvane::orbit
