#include "limits/limits_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>

#include "telemetry/channel_catalogue.h"
#include "telemetry/channel_names.h"

namespace quorvane {
namespace {

// Past this many errors the file is plainly not a limits file; more would only scroll.
constexpr std::size_t kMaxErrors = 20;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A "#" before a digit numbers a repeated caption; any other "#" starts a comment.
std::string_view WithoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool digitFollows = i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9';
    if (line[i] == '#' && !digitFollows) return line.substr(0, i);
  }
  return line;
}

// The next blank-separated word of `text`, taken off its front; empty when none is left. Words
// are taken one at a time so that a clause of a million words is never a list of them.
std::string_view NextWord(std::string_view& text) {
  text = Trim(text);
  const std::string_view word = text.substr(0, text.find_first_of(" \t"));
  text.remove_prefix(word.size());
  return word;
}

// The words of `text` joined by single blanks.
std::string JoinWords(std::string_view text) {
  std::string joined;
  for (std::string_view word = NextWord(text); !word.empty(); word = NextWord(text)) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The texts a flag or text channel's value box can show.
std::vector<std::string_view> ShownTexts(int channel) {
  const ChannelInfo& info = Channel(channel);
  if (info.display == DisplayKind::Flag) return {"True", "False"};
  std::vector<std::string_view> texts;
  for (const ValueName& name : info.names) texts.push_back(name.text);
  return texts;
}

std::string JoinTexts(const std::vector<std::string_view>& texts) {
  std::string joined;
  for (std::string_view text : texts) joined += (joined.empty() ? "" : " ") + std::string(text);
  return joined;
}

// A finite decimal number with "." as its mark, nothing around it; a leading "+" is allowed.
std::optional<double> ReadNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A yellow bound must lie within the red range: beyond it the value is red first.
bool InsideRange(const LimitRange& red, std::optional<double> bound) {
  if (!bound) return true;
  return (!red.low || *bound >= *red.low) && (!red.high || *bound <= *red.high);
}

// One entry's clauses, read in order; the first error ends the entry.
class EntryReader {
 public:
  explicit EntryReader(int channel)
      : channel_(channel),
        name_(ChannelName(channel)),
        isNumber_(Channel(channel).display == DisplayKind::Number) {}

  std::optional<std::string> Read(std::string_view clauses) {
    // Clause by clause rather than split up front: the first error ends the entry, and a line
    // of a million commas never becomes a million pieces.
    while (true) {
      const std::size_t end = clauses.find(',');
      if (auto error = ReadClause(Trim(clauses.substr(0, end)))) return error;
      if (end == std::string_view::npos) break;
      clauses.remove_prefix(end + 1);
    }
    if (!colourGiven_[0] && !colourGiven_[1]) {
      return "the entry of " + Quoted(name_) + " has no red or yellow clause";
    }
    if (limits_.red && limits_.yellow) {
      for (const auto& [bound, text] : {std::pair{limits_.yellow->low, yellowTexts_[0]},
                                        {limits_.yellow->high, yellowTexts_[1]}}) {
        if (!InsideRange(*limits_.red, bound)) {
          return "the yellow bound " + text + " of " + Quoted(name_) +
                 " lies outside its red range";
        }
      }
    }
    for (const std::string& value : limits_.yellowValues) {
      if (std::ranges::find(limits_.redValues, value) != limits_.redValues.end()) {
        return Quoted(value) + " is both red and yellow for " + Quoted(name_);
      }
    }
    return std::nullopt;
  }

  ChannelLimits Limits() const { return limits_; }

 private:
  std::optional<std::string> ReadClause(std::string_view clause) {
    std::string_view rest = clause;
    const std::string_view keyword = NextWord(rest);
    if (keyword.empty()) return "an empty clause in the entry of " + Quoted(name_);
    const std::string_view values = Trim(rest);
    if (keyword == "disabled" && values.empty()) {
      limits_.disabled = true;
      return std::nullopt;
    }
    if (keyword == "persistence") {
      int count = 0;
      const std::string_view text = NextWord(rest);
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
      if (text.empty() || !Trim(rest).empty() || error != std::errc() ||
          end != text.data() + text.size() || count < 1 || count > kMaxPersistence) {
        return "persistence takes a count from 1 to " + std::to_string(kMaxPersistence) + ", not " +
               Quoted(Trim(clause.substr(keyword.size())));
      }
      limits_.persistence = count;
      return std::nullopt;
    }
    if ((keyword != "red" && keyword != "yellow") || values.empty()) {
      return "the clause " + Quoted(clause) +
             " does not read: expected red, yellow, persistence N or disabled";
    }
    const bool red = keyword == "red";
    if (colourGiven_[red ? 0 : 1])
      return std::string(keyword) + " is given twice for " + Quoted(name_);
    colourGiven_[red ? 0 : 1] = true;
    const bool oneWord = values.find_first_of(" \t") == std::string_view::npos;
    if (oneWord && values.find("..") != std::string_view::npos) return ReadRange(red, values);
    return ReadValues(red, values);
  }

  std::optional<std::string> ReadRange(bool red, std::string_view text) {
    if (!isNumber_) {
      return Quoted(name_) + " shows texts (" + JoinTexts(ShownTexts(channel_)) +
             "): give values, not a range";
    }
    const std::size_t dots = text.find("..");
    const std::string_view lowText = text.substr(0, dots);
    const std::string_view highText = text.substr(dots + 2);
    if (lowText.empty() && highText.empty()) {
      return "the range " + Quoted(text) + " of " + Quoted(name_) + " has no bound";
    }
    LimitRange range;
    for (const auto& [part, bound] : {std::pair{lowText, &range.low}, {highText, &range.high}}) {
      if (part.empty()) continue;
      *bound = ReadNumber(part);
      if (!*bound) {
        return "the number " + Quoted(part) + " does not read (numbers are written as 7000 or " +
               "-12.5, with a \".\")";
      }
    }
    if (range.low && range.high && *range.low > *range.high) {
      return "the range " + Quoted(text) + " of " + Quoted(name_) + " ends below its start";
    }
    (red ? limits_.red : limits_.yellow) = range;
    if (!red) yellowTexts_ = {std::string(lowText), std::string(highText)};
    return std::nullopt;
  }

  std::optional<std::string> ReadValues(bool red, std::string_view values) {
    if (isNumber_) {
      return Quoted(name_) + " is a number: give a range LOW..HIGH, not " +
             Quoted(JoinWords(values));
    }
    const std::vector<std::string_view> shown = ShownTexts(channel_);
    for (std::string_view value = NextWord(values); !value.empty(); value = NextWord(values)) {
      if (std::ranges::find(shown, value) == shown.end()) {
        return Quoted(value) + " is not a text of " + Quoted(name_) + ", which shows " +
               JoinTexts(shown);
      }
      // A text named twice is kept once, so a long line of repeats costs no more than the
      // channel's few texts.
      std::vector<std::string>& kept = red ? limits_.redValues : limits_.yellowValues;
      if (std::ranges::find(kept, value) == kept.end()) kept.emplace_back(value);
    }
    return std::nullopt;
  }

  int channel_;
  std::string name_;
  bool isNumber_;
  ChannelLimits limits_;
  bool colourGiven_[2] = {false, false};
  // The yellow bounds as written, for a message that quotes them.
  std::array<std::string, 2> yellowTexts_;
};

class LimitsParser {
 public:
  explicit LimitsParser(std::string_view fileName) : fileName_(fileName) {}

  void ReadLine(int number, std::string_view line) {
    line = Trim(WithoutComment(line));
    if (line.empty()) return;
    if (line.front() == '[') {
      StartSet(number, line);
      return;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      Fail(number, "expected CHANNEL = CLAUSES, [SET] or active = SET, not " + Quoted(line));
      return;
    }
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (sets_.empty()) {
      if (key != "active" || value.empty()) {
        Fail(number, "before the first [SET] only active = SET may stand, not " + Quoted(line));
        return;
      }
      active_ = std::string(value);
      activeLine_ = number;
      return;
    }
    ReadEntry(number, key, value);
  }

  LimitsFileResult Finish() {
    LimitsFileResult result;
    const auto set = sets_.find(active_);
    if (set == sets_.end() && errors_.empty()) {
      const std::string what = "the active set [" + active_ + "] is not in the file";
      if (activeLine_ > 0) {
        Fail(activeLine_, what);
      } else {
        errors_.push_back(std::string(fileName_) + ": " + what);
      }
    }
    result.errors = std::move(errors_);
    if (!result.ok()) return result;
    result.limits.name = active_;
    result.limits.channels = activeChannels_;
    return result;
  }

 private:
  // Every set is checked, but only the active one is kept: the active set is named before the
  // first set starts, so a file of many sets costs a name and a line number per set, never a
  // table of every channel per set.
  struct CurrentSet {
    bool active = false;
    std::array<int, kChannelCount> entryLines{};
  };

  void StartSet(int number, std::string_view line) {
    const std::string_view name = line.size() > 2 && line.back() == ']'
                                      ? Trim(line.substr(1, line.size() - 2))
                                      : std::string_view();
    if (name.empty()) {
      Fail(number, "a set is named as [NAME], not " + Quoted(line));
      current_ = nullptr;
      return;
    }
    const auto [set, added] = sets_.try_emplace(name, number);
    if (!added) {
      Fail(number, "the set [" + std::string(name) + "] is already named on line " +
                       std::to_string(set->second));
      current_ = nullptr;
      return;
    }
    currentSet_ = CurrentSet{name == active_, {}};
    current_ = &currentSet_;
  }

  void ReadEntry(int number, std::string_view key, std::string_view clauses) {
    // After a set header that did not read, its entries are passed over: its error says enough.
    if (current_ == nullptr) return;
    const auto channel = FindChannelByName(key);
    if (!channel) {
      Fail(number, "unknown channel " + Quoted(key) +
                       " (quorvane-decode --list-channels names every channel)");
      return;
    }
    const auto index = static_cast<std::size_t>(*channel);
    if (current_->entryLines[index] != 0) {
      Fail(number, Quoted(key) + " has an entry in this set already, on line " +
                       std::to_string(current_->entryLines[index]));
      return;
    }
    EntryReader entry(*channel);
    if (auto error = entry.Read(clauses)) {
      Fail(number, *error);
      return;
    }
    current_->entryLines[index] = number;
    if (current_->active) activeChannels_[index] = entry.Limits();
  }

  void Fail(int number, const std::string& what) {
    if (errors_.size() < kMaxErrors) {
      errors_.push_back(std::string(fileName_) + ":" + std::to_string(number) + ": " + what);
    }
  }

  std::string_view fileName_;
  std::string active_ = "default";
  int activeLine_ = 0;
  // The line of each set's header, by name; the names point into the text being parsed.
  std::map<std::string_view, int> sets_;
  CurrentSet currentSet_;
  CurrentSet* current_ = nullptr;
  std::array<std::optional<ChannelLimits>, kChannelCount> activeChannels_;
  std::vector<std::string> errors_;
};

}  // namespace

LimitsFileResult ParseLimitsText(std::string_view text, std::string_view fileName) {
  LimitsParser parser(fileName);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    parser.ReadLine(++number, text.substr(0, end));
    if (end == std::string_view::npos) break;
    const std::size_t next =
        (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  return parser.Finish();
}

LimitsFileResult ReadLimitsFile(const std::string& path) {
  LimitsFileResult refused;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    refused.errors.push_back(path + ": cannot be read");
    return refused;
  }
  std::string text(kMaxLimitsFileBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.bad()) {
    refused.errors.push_back(path + ": cannot be read");
    return refused;
  }
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (text.size() > kMaxLimitsFileBytes) {
    refused.errors.push_back(path + ": larger than " + std::to_string(kMaxLimitsFileBytes) +
                             " bytes, which no limits file needs");
    return refused;
  }
  return ParseLimitsText(text, path);
}

}  // namespace quorvane
