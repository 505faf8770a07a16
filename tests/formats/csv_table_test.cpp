/*
 * Tests the CSV export. Every field ends in ';' and every line in CR LF. A row holds the time and
 * then the long-frame channels, with numbers written to two decimals using the separator passed
 * in. Fields are quoted only where needed, and a time that starts like a spreadsheet formula gets
 * an apostrophe.
 */
#include "formats/csv_table.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Splits on ';'. Every field, the last one included, must be followed by ';', and exactly CR LF
// must come after the final one.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t semi = line.find(';'); semi != std::string_view::npos;
       semi = line.find(';', start)) {
    fields.emplace_back(line.substr(start, semi - start));
    start = semi + 1;
  }
  EXPECT_EQ(line.substr(start), "\r\n") << "every line ends with ';' before CR LF";
  return fields;
}

TEST(CsvTable, HeaderHoldsTimeAndTheLongChannelCaptions) {
  const std::string header = CsvHeaderLine();
  const auto fields = Fields(header);
  // 82 fields: the time column plus 81 channel captions.
  ASSERT_EQ(fields.size(), 82u);
  EXPECT_EQ(fields[0], "time");
  EXPECT_EQ(fields[1], "Firmware Version");
  EXPECT_EQ(fields[35], "est Attitude q4");
  EXPECT_EQ(fields[81], "Boom Release trial");
  // The start of the header shows that the fields are neither quoted nor padded around ';'.
  EXPECT_EQ(header.substr(0, 30), "time;Firmware Version;Position");
}

TEST(CsvTable, RecordLineWritesTimeAndValuesInZeroPointZeroZero) {
  TelemetryRecord record;
  record.RxTime = "2018-12-09 13:45:07";
  record.Values[0] = 42;  // a short-frame channel never appears
  record.Values[10] = 1;
  record.Values[12] = -2.5;
  record.Values[21] = 1;
  record.Values[90] = 0.006;
  // Values that need the exact conversion, between fields that do not.
  record.Values[20] = 12345678901.0;
  record.Values[30] = 0.125;
  record.Values[31] = 3;
  // Field k (k ≥ 1) holds Values[k + 9]. For example, Values[12] = -2.5 lands in field 3 as
  // "-2,50", and Values[90] = 0.006 lands in field 81 rounded to "0,01".
  const auto fields = Fields(CsvRecordLine(record, ','));
  ASSERT_EQ(fields.size(), 82u);
  EXPECT_EQ(fields[0], "2018-12-09 13:45:07");
  EXPECT_EQ(fields[1], "1,00");
  EXPECT_EQ(fields[2], "0,00");
  EXPECT_EQ(fields[3], "-2,50");
  EXPECT_EQ(fields[12], "1,00");
  EXPECT_EQ(fields[81], "0,01");
  // 12345678901 is written with all its digits and no grouping or exponent.
  EXPECT_EQ(fields[11], "12345678901,00");
  // 0.125 lies exactly halfway and comes out as "0,12", not "0,13".
  EXPECT_EQ(fields[21], "0,12");
  EXPECT_EQ(fields[22], "3,00");
  EXPECT_EQ(Fields(CsvRecordLine(record, '.'))[1], "1.00");
}

// A field is quoted when it holds ';', '"', CR or LF, and inner quotes are doubled. An empty field
// stays empty.
TEST(CsvTable, QuotesOnlyFieldsThatNeedIt) {
  EXPECT_EQ(CsvField("12:00:00"), "12:00:00");
  EXPECT_EQ(CsvField("a;b"), "\"a;b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("a\r\nb"), "\"a\r\nb\"");
  EXPECT_EQ(CsvField(""), "");
}

TEST(CsvTable, TableHoldsTheLongRecordsUpToTheCount) {
  SharedState state;
  StartBatch(state);
  // After StartBatch there are no long records, so the table is the header alone.
  EXPECT_EQ(BuildCsvTable(state, '.'), CsvHeaderLine()) << "no long record: header alone";
  state.LongRecords.resize(3);
  state.LongRecords[0].RxTime = "first";
  state.LongRecords[1].RxTime = "second";
  state.LongRecords[2].RxTime = "stale";
  // LongCount, not the vector size, decides how many records are written, so the third record is
  // left out.
  state.LongCount = 2;
  const std::string table = BuildCsvTable(state, '.');
  EXPECT_EQ(table, CsvHeaderLine() + CsvRecordLine(state.LongRecords[0], '.') +
                       CsvRecordLine(state.LongRecords[1], '.'));
  EXPECT_EQ(table.find("stale"), std::string::npos);
}

struct TimeFieldCase {
  const char* name;
  std::string rxTime;
  std::string field;
};

class CsvTimeFieldTest : public ::testing::TestWithParam<TimeFieldCase> {};

// A spreadsheet reads a cell starting with one of "=+-@" (or TAB, CR) as a formula; the
// apostrophe makes it text. Any other time is written as it came, quoted only where needed.
TEST_P(CsvTimeFieldTest, GuardsFormulaStartsOnly) {
  EXPECT_EQ(CsvTimeField(GetParam().rxTime), GetParam().field);
  TelemetryRecord record;
  record.RxTime = GetParam().rxTime;
  // The record line must begin with the same field and ';', so column 0 of CsvRecordLine matches
  // CsvTimeField.
  EXPECT_EQ(CsvRecordLine(record, '.').rfind(GetParam().field + ";", 0), 0u);
}

// The guard comes before quoting. "\r=1" becomes "'\r=1", which holds a CR and so is quoted.
// "=A1;\"x\"" gets the apostrophe and is then quoted with its inner quotes doubled.
INSTANTIATE_TEST_SUITE_P(
    Times, CsvTimeFieldTest,
    ::testing::Values(TimeFieldCase{"Ordinary", "2024-05-14 09:12:05", "2024-05-14 09:12:05"},
                      TimeFieldCase{"Empty", "", ""}, TimeFieldCase{"EqualsInside", "a=1", "a=1"},
                      TimeFieldCase{"Equals", "=1+1", "'=1+1"}, TimeFieldCase{"Plus", "+1", "'+1"},
                      TimeFieldCase{"Minus", "-1", "'-1"},
                      TimeFieldCase{"At", "@SUM(A1)", "'@SUM(A1)"},
                      TimeFieldCase{"Tab", "\t=1", "'\t=1"},
                      TimeFieldCase{"CarriageReturn", "\r=1", "\"'\r=1\""},
                      TimeFieldCase{"GuardedAndQuoted", "=A1;\"x\"", "\"'=A1;\"\"x\"\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
