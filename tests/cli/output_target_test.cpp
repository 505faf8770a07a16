#include "cli/output_target.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::cli {
namespace {

namespace fs = std::filesystem;

// Small appends are collected and large ones (blocks of formatted rows) bypass the collection;
// either way the file holds the appended bytes in the order they came.
TEST(StreamedOutputTest, SmallAndLargeAppendsArriveInOrder) {
  const fs::path path =
      fs::temp_directory_path() / ("quorvane-streamed-" + std::to_string(::getpid()) + ".csv");
  std::string expected;
  StreamedOutput output;
  ASSERT_TRUE(output.Open(path.string()).ok);
  // Around the size from which pieces are written directly, and around the buffer's size.
  const std::vector<std::size_t> sizes = {10, 300000,  7, 65535, 65536, 1 << 20, 999999,
                                          1,  2 << 20, 5, 65536, 65535, 1048575, 3};
  char fill = 'a';
  for (const std::size_t size : sizes) {
    const std::string piece(size, fill);
    fill = fill == 'z' ? 'a' : static_cast<char>(fill + 1);
    output.Append(piece);
    expected += piece;
  }
  output.AppendLine("last");
  expected += "last\r\n";
  ASSERT_TRUE(output.Finish().ok);

  std::ifstream file(path, std::ios::binary);
  std::ostringstream written;
  written << file.rdbuf();
  fs::remove(path);
  EXPECT_EQ(written.str().size(), expected.size());
  EXPECT_TRUE(written.str() == expected) << "the pieces arrived out of order or changed";
}

}  // namespace
}  // namespace quorvane::cli
