// Parses arbitrary bytes as a limits file and checks rules that hold whatever the text: a file
// is taken whole or refused with every error naming the file and a line that exists; the three
// line ends are interchangeable; a yellow range never reaches outside its red one; a value is
// classified without fault for every channel that has limits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "limits/limits_file.h"

namespace {

using quorvane::ChannelLimits;
using quorvane::LimitsFileResult;
using quorvane::ParseLimitsText;
using quorvane::fuzz::Require;
using quorvane::fuzz::WithLfLineEnds;

constexpr std::string_view kFileName = "fuzz.limits";

std::size_t LineCount(std::string_view lfText) {
  std::size_t lines = 1;
  for (const char c : lfText) lines += c == '\n' ? 1 : 0;
  return lines;
}

// The line number of "FILE:LINE: reason"; kWholeFile for "FILE: reason" (an error of the whole
// file, such as a missing active set); 0 when the error has neither form.
constexpr std::size_t kWholeFile = static_cast<std::size_t>(-1);
std::size_t ErrorLine(const std::string& error) {
  const std::string prefix = std::string(kFileName) + ":";
  if (error.rfind(prefix, 0) != 0) return 0;
  if (error.compare(prefix.size(), 1, " ") == 0) return kWholeFile;
  std::size_t line = 0;
  std::size_t at = prefix.size();
  while (at < error.size() && error[at] >= '0' && error[at] <= '9' && line < 100'000'000) {
    line = line * 10 + static_cast<std::size_t>(error[at++] - '0');
  }
  return at < error.size() && error[at] == ':' ? line : 0;
}

// Each yellow bound that is given lies within the red range. An open yellow end is no bound:
// beyond the red bound on that side a value is red before it could be yellow.
bool Inside(const quorvane::LimitRange& inner, const quorvane::LimitRange& outer) {
  const auto within = [&outer](std::optional<double> bound) {
    return !bound ||
           ((!outer.low || *bound >= *outer.low) && (!outer.high || *bound <= *outer.high));
  };
  return within(inner.low) && within(inner.high);
}

bool SameResult(const LimitsFileResult& a, const LimitsFileResult& b) {
  if (a.errors != b.errors || a.limits.name != b.limits.name) return false;
  for (std::size_t channel = 0; channel < a.limits.channels.size(); ++channel) {
    const auto& x = a.limits.channels[channel];
    const auto& y = b.limits.channels[channel];
    if (x.has_value() != y.has_value()) return false;
    if (x && (x->persistence != y->persistence || x->disabled != y->disabled ||
              x->redValues != y->redValues || x->yellowValues != y->yellowValues ||
              x->red.has_value() != y->red.has_value() ||
              x->yellow.has_value() != y->yellow.has_value())) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const LimitsFileResult result = ParseLimitsText(text, kFileName);
  const std::string lfText = WithLfLineEnds(text);

  if (!result.ok()) {
    const std::size_t lines = LineCount(lfText);
    for (const std::string& error : result.errors) {
      const std::size_t line = ErrorLine(error);
      Require(line == kWholeFile || (line >= 1 && line <= lines),
              "every error names the file, and one of its lines where it has one");
    }
    Require(!result.limits.ChecksAnything(), "a refused file applies nothing");
  } else {
    for (int channel = 0; channel < quorvane::kChannelCount; ++channel) {
      const auto& limits = result.limits.channels[static_cast<std::size_t>(channel)];
      if (!limits) continue;
      Require(limits->persistence >= 1 && limits->persistence <= quorvane::kMaxPersistence,
              "persistence stays within its bounds");
      if (limits->red && limits->yellow) {
        Require(Inside(*limits->yellow, *limits->red), "yellow bounds lie inside red");
      }
      for (const double value : {0.0, -1e300, 1e300, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()}) {
        (void)quorvane::ClassifyValue(channel, *limits, value);
      }
    }
  }
  Require(SameResult(ParseLimitsText(lfText, kFileName), result),
          "CR LF, CR and LF end lines alike");
  return 0;
}
