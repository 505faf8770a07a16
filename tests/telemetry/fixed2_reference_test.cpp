// The CSV's "0.00" fields come from fast writers; every byte must match the exact conversion,
// which this test keeps as its reference: the value rounded to nearest at two decimals as
// std::to_chars writes it, no sign on a value that rounds to zero, NaN and Inf as words.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "formats/csv_table.h"
#include "support/case_names.h"
#include "support/seeded_bits.h"
#include "telemetry/value_text.h"

namespace quorvane {
namespace {

std::string ReferenceFixed2(double value, char decimalMark) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  if (text == "-0.00") text.erase(0, 1);
  text[text.size() - 3] = decimalMark;
  return text;
}

std::string WrittenBy(char* (*writer)(char*, double, char), double value, char decimalMark) {
  char buffer[kMaxWholeFixed2Length + kMaxFastFixed2Length];
  char* end = writer(buffer, value, decimalMark);
  return end ? std::string(buffer, end) : std::string();
}

// Every writer either declines the value or writes the reference's bytes.
::testing::AssertionResult SameAsReference(double value, char decimalMark) {
  const std::string expected = ReferenceFixed2(value, decimalMark);
  const std::string appended = FormatFixed2(value, decimalMark);
  const std::string fast = WrittenBy(WriteFixed2Fast, value, decimalMark);
  const std::string whole = WrittenBy(WriteFixed2Whole, value, decimalMark);
  if (appended == expected && (fast.empty() || fast == expected) &&
      (whole.empty() || whole == expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::bit_cast<std::uint64_t>(value) << " (" << expected << "): FormatFixed2 \""
         << appended << "\", fast \"" << fast << "\", whole \"" << whole << "\"";
}

class Fixed2EdgeTest : public ::testing::TestWithParam<double> {};

TEST_P(Fixed2EdgeTest, EveryWriterMatchesTheExactConversionInBothMarks) {
  EXPECT_TRUE(SameAsReference(GetParam(), '.'));
  EXPECT_TRUE(SameAsReference(GetParam(), ','));
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Values, Fixed2EdgeTest,
                         ::testing::Values(
                             // zero, and values that round to zero from below
                             0.0, -0.0, -0.001, -0.004999, 0.004999,
                             // halves of a hundredth: the double's exact value decides
                             0.005, -0.005, 0.015, 0.125, -0.125, 2.675, 1.005, -2.5, 0.5,
                             // the fast path's edges and beyond
                             999999999.994, 999999999.995, -999999999.995, 1e9, -1e9, 4294967295.0,
                             // the whole-number writer's edges
                             999999999999999.0, -999999999999999.0, 1e15, -1e15, 9007199254740993.0,
                             // magnitudes the value boxes write in exponent form
                             1.5e15, 1e20, 3.4028234663852886e38, -1e300, 1e-5, 9.99e-6, -1e-7,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             // scaled positions and random floats as the decoder makes them
                             -21474.83648, 21474.83647, 123456.789, static_cast<double>(0.1f),
                             static_cast<double>(-3.14159f),
                             // not numbers
                             std::nan(""), -std::nan(""), kInf, -kInf),
                         [](const auto& info) {
                           std::ostringstream text;
                           text << info.param;
                           return testing::CaseName(text.str(), info);
                         });

using Bits = testing::SeededBits;

// Values drawn the ways the decoder produces them, and any bit pattern at all.
std::vector<double> ManyValues() {
  Bits bits;
  std::vector<double> values;
  // Near every hundredth and every half-hundredth of a range, a few ulps either side.
  for (int hundredths = -20000; hundredths <= 20000; ++hundredths) {
    for (const double offset : {0.0, 0.005}) {
      const double centre = hundredths / 100.0 + offset;
      values.push_back(centre);
      values.push_back(std::nextafter(centre, kInf));
      values.push_back(std::nextafter(centre, -kInf));
    }
  }
  for (int i = 0; i < 100000; ++i) {
    values.push_back(std::bit_cast<double>(bits.Next()));
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits.Next())));
    values.push_back(static_cast<std::int32_t>(bits.Next()) * 0.00001);
    values.push_back(static_cast<double>(static_cast<std::uint32_t>(bits.Next())));
    values.push_back(static_cast<double>(static_cast<std::int64_t>(bits.Next()) >> 12));
  }
  for (int u16 = 0; u16 <= 0xFFFF; ++u16) values.push_back(u16);
  for (int s8 = -128; s8 < 0; ++s8) values.push_back(s8);
  return values;
}

TEST(Fixed2SweepTest, ManyValuesMatchTheExactConversionInBothMarks) {
  int mismatches = 0;
  for (const double value : ManyValues()) {
    for (const char mark : {'.', ','}) {
      const auto same = SameAsReference(value, mark);
      if (!same && ++mismatches <= 10) ADD_FAILURE() << same.message();
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The row writer picks a writer per channel; values that do not fit a channel's kind (a
// fraction in a byte channel, NaN anywhere) still come out exact.
TEST(CsvRowWritersTest, RowsOfRandomValuesMatchTheReferenceFieldByField) {
  constexpr int kFirstLongChannel = 10;
  Bits bits;
  for (int row = 0; row < 2000; ++row) {
    TelemetryRecord record;
    record.RxTime = "2024-05-14 09:12:05";
    for (double& value : record.Values) {
      switch (bits.Next() % 4) {
        case 0:
          value = static_cast<double>(bits.Next() % 65536);
          break;
        case 1:
          value = std::bit_cast<float>(static_cast<std::uint32_t>(bits.Next()));
          break;
        case 2:
          value = static_cast<std::int32_t>(bits.Next()) * 0.00001;
          break;
        default:
          value = std::bit_cast<double>(bits.Next());
          break;
      }
    }
    for (const char mark : {'.', ','}) {
      std::string expected = record.RxTime + ";";
      for (int channel = kFirstLongChannel; channel < kChannelCount; ++channel) {
        expected += ReferenceFixed2(record.Values[static_cast<std::size_t>(channel)], mark);
        expected += ';';
      }
      expected += "\r\n";
      ASSERT_EQ(CsvRecordLine(record, mark), expected) << "row " << row;
    }
  }
}

}  // namespace
}  // namespace quorvane
