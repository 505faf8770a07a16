/*
 * Checks WriteFileReplacing in a scratch directory made for each test process. The tests cover
 * replacing an existing file, writing through a symbolic link and to a device, and the reason text
 * reported for a missing or read-only folder. TearDown gives the owner full permissions back
 * before deleting the directory, because the read-only test takes write permission away.
 */
#include "commands/file_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so CR LF line endings are compared exactly as written.
std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class FileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time apart.
    dir_ = fs::temp_directory_path() / ("quorvane-writer-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Without this, remove_all could not delete entries from a folder left read-only.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(FileWriterTest, ReplacesAnExistingFileAndLeavesNoTemporary) {
  const fs::path path = dir_ / "table.csv";
  ASSERT_TRUE(WriteFileReplacing(path.string(), "first contents\r\n").ok);
  ASSERT_TRUE(WriteFileReplacing(path.string(), "second\r\n").ok);
  EXPECT_EQ(Read(path), "second\r\n");
  // Exactly one entry shows that no temporary file is left beside the table.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileWriterTest, FollowsALinkAndWritesDevicesInPlace) {
  const fs::path real = dir_ / "real.csv";
  const fs::path link = dir_ / "link.csv";
  ASSERT_TRUE(WriteFileReplacing(real.string(), "old").ok);
  fs::create_symlink(real, link);
  ASSERT_TRUE(WriteFileReplacing(link.string(), "new").ok);
  // The link stays a link and the new bytes reach its target.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "new");

  EXPECT_TRUE(WriteFileReplacing("/dev/null", "discarded").ok);
  // The device must still be a character device afterwards.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(FileWriterTest, ReportsAMissingFolder) {
  const WriteResult result = WriteFileReplacing((dir_ / "missing" / "t.csv").string(), "x");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "No such file or directory");
}

TEST_F(FileWriterTest, ReportsAReadOnlyFolderAndKeepsTheOldFile) {
  // Root bypasses folder permissions, so the write would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path path = dir_ / "t.csv";
  ASSERT_TRUE(WriteFileReplacing(path.string(), "old").ok);
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
  const WriteResult result = WriteFileReplacing(path.string(), "new");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "Permission denied");
  EXPECT_EQ(Read(path), "old");
}

}  // namespace
}  // namespace quorvane
