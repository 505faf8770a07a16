/*
 * Turns channel values into the texts that value boxes and exports show. FormatNumber rounds once
 * through scientific to_chars, then rebuilds plain or exponent form from the digits and exponent.
 * ChannelValueText picks number, flag or listed-name text by the channel's display kind.
 * AppendFixed2 tries the fast writer first and falls back to fixed to_chars.
 */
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
  // The exponent is read from after the 'e', so "1.50000000000000e-07" gives -7.
  const int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());
  std::string digits;
  for (char c : text.substr(0, ePos)) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // Digits "15" with exponent -7 give "1.5E-07", and a one-digit mantissa gets no mark, as in
  // "1E+15".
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
  // Exponent -3 with digits "125" writes "0", the mark, two zeros, then "125", giving 0.00125.
  if (exponent < 0) {
    out += '0';
    out += decimalMark;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  // Exponent 3 puts four digits before the mark: digits "12345" give "1234" and "5", while "12" is
  // padded to "1200".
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
        // The value must equal a listed value exactly; the first match in list order wins.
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

void AppendFixed2(std::string& out, double value, char decimalMark) {
  char fast[kMaxFastFixed2Length];
  // A null return means the fast writer did not handle the value, so the general path takes over.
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
  // to_chars always writes '.', so the last two digits are split off around the chosen mark:
  // "12.35" becomes "12", mark, "35".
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
