#include "capture/range_line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/input_format.h"

namespace quorvane {
namespace {

struct FileLine {
  std::uint64_t offset;
  std::string text;
};

// Lines of lengths 0 to 400 ending in LF, CR LF or CR by turns, the last one without a line end:
// several read windows' worth. One line past the longest that is read stands in the middle.
std::vector<FileLine> WriteLines(std::FILE* file) {
  std::vector<FileLine> lines;
  std::uint64_t offset = 0;
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < 1200; ++i) {
    std::string text(static_cast<std::size_t>(i * 7 % 401), static_cast<char>('a' + i % 26));
    if (i == 600) text.assign(kMaxFrameLineBytes + 1, 'x');
    lines.push_back({offset, text});
    const std::string end = i == 1199 ? "" : ends[i % 3];
    std::fputs((text + end).c_str(), file);
    offset += text.size() + end.size();
  }
  std::fflush(file);
  return lines;
}

struct Read {
  std::vector<std::string> lines;
  int overlong = 0;
};

Read ReadRange(std::FILE* file, std::uint64_t begin, std::uint64_t end, bool backward) {
  RangeLineReader reader(file, begin, end, backward);
  Read read;
  std::string_view line;
  for (;;) {
    const LineRead got = reader.Next(line);
    if (got == LineRead::End) break;
    EXPECT_NE(got, LineRead::Failed);
    if (got == LineRead::Failed) break;
    if (got == LineRead::Overlong) ++read.overlong;
    // A CR LF gives an empty line between its two line ends.
    if (got == LineRead::Line && !line.empty()) read.lines.emplace_back(line);
  }
  if (backward) std::reverse(read.lines.begin(), read.lines.end());
  return read;
}

class RangeLineReaderTest : public ::testing::TestWithParam<bool> {};

TEST_P(RangeLineReaderTest, ReadsEveryLineOfTheRangeAtEveryLineEnd) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::vector<FileLine> lines = WriteLines(file);
  const bool backward = GetParam();

  std::vector<std::string> expected;
  for (const FileLine& line : lines) {
    if (!line.text.empty() && line.text.size() <= kMaxFrameLineBytes) expected.push_back(line.text);
  }
  const Read whole = ReadRange(file, 0, lines.back().offset + lines.back().text.size(), backward);
  EXPECT_EQ(whole.lines, expected);
  EXPECT_EQ(whole.overlong, 1);

  // A range from one line's start to another's end, holding neither the line before nor after.
  const FileLine& first = lines[100];
  const FileLine& last = lines[400];
  const Read part = ReadRange(file, first.offset, last.offset + last.text.size(), backward);
  std::vector<std::string> partExpected;
  for (std::size_t i = 100; i <= 400; ++i) {
    if (!lines[i].text.empty()) partExpected.push_back(lines[i].text);
  }
  EXPECT_EQ(part.lines, partExpected);
  EXPECT_EQ(part.overlong, 0);
  std::fclose(file);
}

TEST_P(RangeLineReaderTest, AFileShorterThanTheRangeFails) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs("abc\ndef", file);
  std::fflush(file);
  RangeLineReader reader(file, 0, 100, GetParam());
  std::string_view line;
  EXPECT_EQ(reader.Next(line), LineRead::Failed);
  std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Directions, RangeLineReaderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Backward" : "Forward"; });

}  // namespace
}  // namespace quorvane
