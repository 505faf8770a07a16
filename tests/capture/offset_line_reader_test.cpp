/*
 * Tests OffsetLineReader, which returns the line that starts at a given file offset, using a read
 * window whose size is given to its constructor. Lines written to a temporary file are read back
 * by offset forward, backward and in a fixed shuffled order, so no read can rely on the position
 * the previous one left.
 */
#include "capture/offset_line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace quorvane {
namespace {

struct FileLine {
  std::uint64_t offset;
  std::string text;
};

// Lines of lengths 0 to 30 (the window below holds 64 bytes), LF and CR LF, the last one
// without a line end.
std::vector<FileLine> WriteLines(std::FILE* file) {
  std::vector<FileLine> lines;
  std::uint64_t offset = 0;
  for (int i = 0; i < 40; ++i) {
    // The length is i * 7 mod 31, from 0 to 30; for example, i = 5 gives "ffff".
    std::string text(static_cast<std::size_t>(i * 7 % 31), static_cast<char>('a' + i % 26));
    // Every third line ends in CR before its LF, and the expected text keeps that CR, so the
    // reader must not strip it.
    if (i % 3 == 0) text += '\r';
    lines.push_back({offset, text});
    const bool last = i == 39;
    std::fputs((text + (last ? "" : "\n")).c_str(), file);
    offset += text.size() + (last ? 0 : 1);
  }
  std::fflush(file);
  return lines;
}

enum class Order { Forward, Backward, Shuffled };

class OffsetLineReaderTest : public ::testing::TestWithParam<Order> {};

TEST_P(OffsetLineReaderTest, ReadsEveryLineInAnyOrder) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::vector<FileLine> lines = WriteLines(file);
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  if (GetParam() == Order::Backward) std::reverse(order.begin(), order.end());
  // A fixed seed gives the same shuffled order on every run.
  if (GetParam() == Order::Shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(7));

  OffsetLineReader reader(64);
  for (const std::size_t index : order) {
    const auto line = reader.LineAt(file, lines[index].offset);
    ASSERT_TRUE(line) << index;
    EXPECT_EQ(*line, lines[index].text) << "line " << index;
  }
  std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Orders, OffsetLineReaderTest,
                         ::testing::Values(Order::Forward, Order::Backward, Order::Shuffled));

}  // namespace
}  // namespace quorvane
