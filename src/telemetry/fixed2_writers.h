#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorvane {

// Writers of the "0.00" text (two decimals, rounded to nearest, at least one integer digit, the
// locale's mark) for the common values, inline because the CSV table writes millions of fields.
// Each writes at most its maximum length and returns the end, or nullptr (writing nothing) for a
// value it does not take; the exact conversion takes those.

// A value of fewer than 1E9 in magnitude whose hundredths are not close to a half.
inline constexpr int kMaxFastFixed2Length = 16;
// A whole value below 1E15 in magnitude, without floating point arithmetic.
inline constexpr int kMaxWholeFixed2Length = 20;

namespace fixed2_detail {

// "00", "01", ... "99": digits are written two at a time.
inline constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[static_cast<std::size_t>(2 * n)] = static_cast<char>('0' + n / 10);
    pairs[static_cast<std::size_t>(2 * n + 1)] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

inline void WritePair(char* out, std::uint32_t pair) {
  std::memcpy(out, kDigitPairs.data() + 2 * static_cast<std::size_t>(pair), 2);
}

// One or two digits of a number below 100, without a leading zero.
inline char* WriteLead(char* out, std::uint32_t value) {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  WritePair(out, value);
  return out + 2;
}

// The decimal digits of a 32-bit number without leading zeros ("0" for zero). The digit count
// is found by comparisons and every division is by a constant, which compiles to a multiply.
inline char* WriteDigits32(char* out, std::uint32_t value) {
  if (value < 100) return WriteLead(out, value);
  if (value < 10000) {
    out = WriteLead(out, value / 100);
    WritePair(out, value % 100);
    return out + 2;
  }
  if (value < 1000000) {
    out = WriteLead(out, value / 10000);
    const std::uint32_t rest = value % 10000;
    WritePair(out, rest / 100);
    WritePair(out + 2, rest % 100);
    return out + 4;
  }
  std::uint32_t rest;
  if (value < 100000000) {
    out = WriteLead(out, value / 1000000);
    rest = value % 1000000;
  } else {
    const std::uint32_t top = value / 100000000;  // at most 42
    out = WriteLead(out, top);
    const std::uint32_t low = value % 100000000;
    WritePair(out, low / 1000000);
    out += 2;
    rest = low % 1000000;
  }
  WritePair(out, rest / 10000);
  WritePair(out + 2, rest / 100 % 100);
  WritePair(out + 4, rest % 100);
  return out + 6;
}

// The same for any 64-bit number.
inline char* WriteDigits64(char* out, std::uint64_t value) {
  if (value <= UINT32_MAX) return WriteDigits32(out, static_cast<std::uint32_t>(value));
  // Eight digits at a time from the end, then the leading part.
  char low[16];
  const auto lowEighth = static_cast<std::uint32_t>(value % 100000000);
  value /= 100000000;
  char* lowEnd = WriteDigits32(low, lowEighth);
  const auto lowDigits = static_cast<std::size_t>(lowEnd - low);
  out = WriteDigits64(out, value);
  std::memset(out, '0', 8 - lowDigits);
  std::memcpy(out + (8 - lowDigits), low, lowDigits);
  return out + 8;
}

inline char* WriteMarkAndPair(char* out, char decimalMark, std::uint32_t hundredths) {
  *out = decimalMark;
  WritePair(out + 1, hundredths);
  return out + 3;
}

}  // namespace fixed2_detail

inline char* WriteFixed2Whole(char* out, double value, char decimalMark) {
  using namespace fixed2_detail;
  // NaN fails both range tests; -0 converts to 0 and so carries no sign.
  if (value > -4294967296.0 && value < 4294967296.0) {
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    const auto whole = static_cast<std::uint32_t>(magnitude);
    if (static_cast<double>(whole) != magnitude) return nullptr;
    if (negative) *out++ = '-';
    return WriteMarkAndPair(WriteDigits32(out, whole), decimalMark, 0);
  }
  if (!(std::abs(value) < 1e15)) return nullptr;
  const auto whole = static_cast<long long>(value);
  if (static_cast<double>(whole) != value) return nullptr;
  if (whole < 0) *out++ = '-';
  out = WriteDigits64(out, static_cast<std::uint64_t>(whole < 0 ? -whole : whole));
  return WriteMarkAndPair(out, decimalMark, 0);
}

inline char* WriteFixed2Fast(char* out, double value, char decimalMark) {
  using namespace fixed2_detail;
  // Below 1E9 the product value * 100 is off by less than 1E-5, so when its fraction is not
  // within 1E-4 of a half it rounds to the same hundredths as the exact value. NaN fails the
  // range test.
  if (!(std::abs(value) < 1e9)) return nullptr;
  const double scaled = value * 100.0;
  const auto truncated = static_cast<long long>(scaled);
  const double fraction = scaled - static_cast<double>(truncated);
  if (!(std::abs(std::abs(fraction) - 0.5) > 1e-4)) return nullptr;
  const long long hundredths = truncated + (fraction > 0.5) - (fraction < -0.5);
  // A value that rounds to zero carries no sign.
  if (hundredths < 0) *out++ = '-';
  const auto magnitude = static_cast<std::uint64_t>(hundredths < 0 ? -hundredths : hundredths);
  out = WriteDigits64(out, magnitude / 100);
  return WriteMarkAndPair(out, decimalMark, static_cast<std::uint32_t>(magnitude % 100));
}

}  // namespace quorvane
