#include "telemetry/value_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "telemetry/channel_catalogue.h"

namespace quorvane {
namespace {

constexpr int kSignificantDigits = 15;

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

// "00", "01", ... "99": the digits of a number are written two at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[static_cast<std::size_t>(2 * n)] = static_cast<char>('0' + n / 10);
    pairs[static_cast<std::size_t>(2 * n + 1)] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

void WritePair(char* out, unsigned pair) {
  std::memcpy(out, kDigitPairs.data() + 2 * static_cast<std::size_t>(pair), 2);
}

int DigitCount(std::uint64_t value) {
  int digits = 1;
  for (; value >= 10000; value /= 10000) digits += 4;
  if (value >= 1000) return digits + 3;
  if (value >= 100) return digits + 2;
  return value >= 10 ? digits + 1 : digits;
}

// The decimal digits of `value` without leading zeros (one "0" for zero), filled in from the
// last pair.
char* WriteWholeDigits(char* out, std::uint64_t value) {
  // Flags, bytes and most counts are short: they skip the digit count.
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) {
    WritePair(out, static_cast<unsigned>(value));
    return out + 2;
  }
  char* const end = out + DigitCount(value);
  char* first = end;
  while (value >= 100) {
    first -= 2;
    WritePair(first, static_cast<unsigned>(value % 100));
    value /= 100;
  }
  if (value >= 10) {
    WritePair(first - 2, static_cast<unsigned>(value));
  } else {
    first[-1] = static_cast<char>('0' + value);
  }
  return end;
}

// A rounded count of hundredths as "I.FF"; zero carries no sign.
char* WriteHundredths(char* out, long long hundredths, char decimalMark) {
  if (hundredths < 0) *out++ = '-';
  const auto magnitude = static_cast<std::uint64_t>(hundredths < 0 ? -hundredths : hundredths);
  out = WriteWholeDigits(out, magnitude / 100);
  *out++ = decimalMark;
  WritePair(out, static_cast<unsigned>(magnitude % 100));
  return out + 2;
}

}  // namespace

std::string FormatNumber(double value, char decimalMark) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (value == 0) return "0";  // also for -0

  // Scientific form rounds to exactly 15 significant digits; the exponent it reports is the
  // one after rounding, so 999999999999999.9 correctly becomes 1E+15.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, kSignificantDigits - 1);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t ePos = text.find('e');
  const int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());
  std::string digits;
  for (char c : text.substr(0, ePos)) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= kSignificantDigits || exponent < -5) {
    out += digits.front();
    if (digits.size() > 1) {
      out += decimalMark;
      out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  if (exponent < 0) {
    out += '0';
    out += decimalMark;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integerDigits) {
    out += digits;
    out.append(integerDigits - digits.size(), '0');
  } else {
    out.append(digits, 0, integerDigits);
    out += decimalMark;
    out.append(digits, integerDigits);
  }
  return out;
}

std::string FormatFlag(double value) { return value != 0 ? "True" : "False"; }

std::optional<std::string> ChannelValueText(int channel, double value, char decimalMark) {
  const ChannelInfo& info = Channel(channel);
  switch (info.display) {
    case DisplayKind::Number:
      return FormatNumber(value, decimalMark);
    case DisplayKind::Flag:
      return FormatFlag(value);
    case DisplayKind::TextByValue:
      for (const ValueName& name : info.names) {
        if (name.value == value) return std::string(name.text);
      }
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> ValueBoxText(int channel, const TelemetryRecord* record,
                                        char decimalMark) {
  if (record == nullptr) return std::string();
  return ChannelValueText(channel, record->Values[static_cast<std::size_t>(channel)], decimalMark);
}

char* WriteFixed2Fast(char* out, double value, char decimalMark) {
  // Below 1E9 the product value * 100 is off by less than 1E-5, so when its fraction is not
  // within 1E-4 of a half it rounds to the same hundredths as the exact value. NaN fails the
  // range test.
  if (!(std::abs(value) < 1e9)) return nullptr;
  const double scaled = value * 100.0;
  const auto truncated = static_cast<long long>(scaled);
  const double fraction = scaled - static_cast<double>(truncated);
  if (!(std::abs(std::abs(fraction) - 0.5) > 1e-4)) return nullptr;
  const long long hundredths = truncated + (fraction > 0.5) - (fraction < -0.5);
  return WriteHundredths(out, hundredths, decimalMark);
}

char* WriteFixed2Whole(char* out, double value, char decimalMark) {
  // NaN fails the range test; -0 converts to 0 and so carries no sign.
  if (!(std::abs(value) < 1e15)) return nullptr;
  const auto whole = static_cast<long long>(value);
  if (static_cast<double>(whole) != value) return nullptr;
  if (whole < 0) *out++ = '-';
  out = WriteWholeDigits(out, static_cast<std::uint64_t>(whole < 0 ? -whole : whole));
  *out++ = decimalMark;
  *out++ = '0';
  *out++ = '0';
  return out;
}

void AppendFixed2(std::string& out, double value, char decimalMark) {
  char fast[kMaxFastFixed2Length];
  if (char* end = WriteFixed2Fast(fast, value, decimalMark)) {
    out.append(fast, end);
    return;
  }
  if (!std::isfinite(value)) {
    out += NonFiniteText(value);
    return;
  }
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // A value that rounds to zero carries no sign.
  if (text == "-0.00") text.remove_prefix(1);
  out.append(text.substr(0, text.size() - 3));
  out += decimalMark;
  out.append(text.substr(text.size() - 2));
}

std::string FormatFixed2(double value, char decimalMark) {
  std::string out;
  AppendFixed2(out, value, decimalMark);
  return out;
}

}  // namespace quorvane
