/*
 * Tests WriteFileReplacing and ReplacingFile, which write into a temporary file beside the target
 * and put it in the target's place on Commit. Symlinks are followed, and device files, descriptor
 * names and Unix sockets are written in place. A replaced file keeps its mode, and its owner and
 * group where permitted, while a new file gets the mode the umask gives. TemporaryFileRegistry
 * records each open temporary so it can be unlinked from a signal handler. A ReplacingFile
 * destroyed without Commit leaves the target as it was.
 */
#include "formats/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class FileWriterTest : public ::testing::Test {
 protected:
  // The folder is named after the process id, so separate runs do not share it. TearDown removes
  // it after every test.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quorvane-writer-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Owner permissions are restored first because one test removes write permission from the
    // folder, which would stop remove_all deleting its entries.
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
  // Only the target is left in the folder; no temporary survives.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileWriterTest, FollowsALinkAndWritesDevicesInPlace) {
  const fs::path real = dir_ / "real.csv";
  const fs::path link = dir_ / "link.csv";
  ASSERT_TRUE(WriteFileReplacing(real.string(), "old").ok);
  fs::create_symlink(real, link);
  // Writing through the link must change the file it points to and leave the link a link.
  ASSERT_TRUE(WriteFileReplacing(link.string(), "new").ok);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "new");

  // /dev/null is written in place and is still the character device afterwards.
  EXPECT_TRUE(WriteFileReplacing("/dev/null", "discarded").ok);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A name of one of the process's descriptors is that descriptor, not the file it has open: the
// bytes go on from where the descriptor is, and the file stays the same file.
TEST_F(FileWriterTest, DescriptorNamesAreWrittenThroughTheDescriptor) {
  const fs::path log = dir_ / "run.log";
  ASSERT_TRUE(WriteFileReplacing(log.string(), "earlier\n").ok);
  struct stat before {};
  ASSERT_EQ(::stat(log.c_str(), &before), 0);
  // O_APPEND makes every write through the descriptor's name land at the end of the file.
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const std::string name :
       {"/proc/self/fd/" + std::to_string(fd), "/dev/fd/" + std::to_string(fd)}) {
    EXPECT_TRUE(WriteFileReplacing(name, name + "\n").ok) << name;
  }
  ::close(fd);
  // The earlier contents are kept and both writes follow in order, so the file was neither
  // truncated nor replaced.
  EXPECT_EQ(Read(log), "earlier\n/proc/self/fd/" + std::to_string(fd) + "\n/dev/fd/" +
                           std::to_string(fd) + "\n");
  struct stat after {};
  ASSERT_EQ(::stat(log.c_str(), &after), 0);
  // The same inode shows the file was not swapped for a new one.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  EXPECT_FALSE(WriteFileReplacing("/dev/fd/" + std::to_string(fd), "x").ok)
      << "a closed descriptor is no output";
}

TEST_F(FileWriterTest, UnixSocketIsConnectedToAndWritten) {
  const fs::path socketPath = dir_ / "out.sock";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL, hence strictly less.
  ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A listening socket lets the writer's connect complete before accept, so WriteFileReplacing can
  // return before the test accepts.
  ASSERT_EQ(::listen(listener, 1), 0);

  ASSERT_TRUE(WriteFileReplacing(socketPath.string(), "over the socket").ok);
  const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(accepted, 0);
  std::string received;
  char block[256];
  ssize_t got = 0;
  // Reads until end of file, which comes only once the writer has closed its end.
  while ((got = ::read(accepted, block, sizeof block)) > 0) {
    received.append(block, static_cast<std::size_t>(got));
  }
  ::close(accepted);
  ::close(listener);
  EXPECT_EQ(received, "over the socket");
  EXPECT_TRUE(fs::is_socket(socketPath));
}

TEST_F(FileWriterTest, ReportsAMissingFolder) {
  const WriteResult result = WriteFileReplacing((dir_ / "missing" / "t.csv").string(), "x");
  EXPECT_FALSE(result.ok);
  // The reason is the system's error text for the failed call.
  EXPECT_EQ(result.reason, "No such file or directory");
}

TEST_F(FileWriterTest, ReportsAReadOnlyFolderAndKeepsTheOldFile) {
  // Root ignores permission bits, so the failure cannot be produced.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path path = dir_ / "t.csv";
  ASSERT_TRUE(WriteFileReplacing(path.string(), "old").ok);
  // Without write permission on the folder no temporary can be created, and the old file must stay
  // as it was.
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
  const WriteResult result = WriteFileReplacing(path.string(), "new");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "Permission denied");
  EXPECT_EQ(Read(path), "old");
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A failed stat is reported, but the test goes on with a zeroed struct.
struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

class KeptModeTest : public FileWriterTest, public ::testing::WithParamInterface<mode_t> {};

// A replaced file keeps its mode: a private table stays private, an executable one executable.
TEST_P(KeptModeTest, ReplacedFileKeepsItsMode) {
  const fs::path path = dir_ / "t.csv";
  ASSERT_TRUE(WriteFileReplacing(path.string(), "old").ok);
  // The mode is set after the first write, because a new file's mode comes from the umask.
  ASSERT_EQ(::chmod(path.c_str(), GetParam()), 0);
  ASSERT_TRUE(WriteFileReplacing(path.string(), "new").ok);
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type. Mode 0444
  // shows that a read-only file is still replaced.
  EXPECT_EQ(StatOf(path).st_mode & 07777, GetParam());
  EXPECT_EQ(Read(path), "new");
}

// Names each case "Mode0" followed by the octal mode, so 0640 gives "Mode0640".
INSTANTIATE_TEST_SUITE_P(Modes, KeptModeTest, ::testing::Values(0600, 0640, 0604, 0755, 0444),
                         [](const auto& info) {
                           std::ostringstream octal;
                           octal << "Mode0" << std::oct << info.param;
                           return octal.str();
                         });

TEST_F(FileWriterTest, ANewFileTakesTheModeTheUmaskGives) {
  // 0666 with umask 027 gives 0640, which is what the new file must get.
  const mode_t previous = ::umask(027);
  const WriteResult result = WriteFileReplacing((dir_ / "new.csv").string(), "x");
  ::umask(previous);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(StatOf(dir_ / "new.csv").st_mode & 07777, 0640u);
}

TEST_F(FileWriterTest, ReplacedFileKeepsOwnerAndGroupWherePermitted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  const fs::path path = dir_ / "t.csv";
  ASSERT_TRUE(WriteFileReplacing(path.string(), "old").ok);
  // The ids need not belong to any real user or group.
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ASSERT_TRUE(WriteFileReplacing(path.string(), "new").ok);
  EXPECT_EQ(StatOf(path).st_uid, 4321u);
  EXPECT_EQ(StatOf(path).st_gid, 4322u);
}

// The registry knows the temporary file exactly while it exists, so a signal handler can
// remove what an interrupted run leaves.
TEST_F(FileWriterTest, RegistryHoldsTheTemporaryFileWhileItExists) {
  // A registry of its own, so the slot count covers only this test's files.
  TemporaryFileRegistry registry;
  const fs::path path = dir_ / "t.csv";
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path.string(), &registry).ok);
    file.Write("partial");
    EXPECT_EQ(registry.TrackedCount(), 1);
    ASSERT_EQ(Names(dir_).size(), 1u);
    // The temporary lies beside the target, with a name starting "t.csv.tmp".
    EXPECT_EQ(Names(dir_)[0].rfind("t.csv.tmp", 0), 0u) << Names(dir_)[0];
    // Runs while the file is still open and tracked, as a signal handler would.
    registry.UnlinkAll();
    EXPECT_TRUE(Names(dir_).empty()) << "UnlinkAll removes the open temporary file";
  }
  // Destroying the ReplacingFile frees its slot even after UnlinkAll.
  EXPECT_EQ(registry.TrackedCount(), 0) << "a discarded file leaves the registry";

  ReplacingFile file;
  ASSERT_TRUE(file.Open(path.string(), &registry).ok);
  file.Write("whole");
  // Commit frees the slot and leaves only the target in the folder.
  ASSERT_TRUE(file.Commit().ok);
  EXPECT_EQ(registry.TrackedCount(), 0) << "a committed file leaves the registry";
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"t.csv"});
  EXPECT_EQ(Read(path), "whole");
}

TEST_F(FileWriterTest, TemporaryNamesDifferBetweenWritersOfOneTarget) {
  const fs::path path = dir_ / "t.csv";
  ReplacingFile first;
  ReplacingFile second;
  // Opened without a registry. Both temporaries exist at once, so their names differ.
  ASSERT_TRUE(first.Open(path.string()).ok);
  ASSERT_TRUE(second.Open(path.string()).ok);
  EXPECT_EQ(Names(dir_).size(), 2u);
}

// A file longer than a few megabytes is synced in the background while it grows. What
// arrives is every byte in order, and an abandoned one still leaves nothing behind.
std::string LongContents() {
  // 40 blocks, block i being 512 KiB + i bytes of one letter from 'a' to 'z', for 40 × 512 KiB +
  // 780 bytes in all. The uneven lengths make a lost or reordered block change the contents.
  std::string contents;
  for (int piece = 0; piece < 40; ++piece) {
    contents.append(512 * 1024 + static_cast<std::size_t>(piece),
                    static_cast<char>('a' + piece % 26));
  }
  return contents;
}

void WriteInPieces(ReplacingFile& file, const std::string& contents) {
  // 300 KiB slices do not line up with the block boundaries. substr clips the last, shorter slice.
  for (std::size_t at = 0; at < contents.size(); at += 300 * 1024) {
    file.Write(std::string_view(contents).substr(at, 300 * 1024));
  }
}

TEST_F(FileWriterTest, LongFileSyncedWhileWrittenArrivesWhole) {
  const fs::path path = dir_ / "long.csv";
  const std::string contents = LongContents();
  ReplacingFile file;
  ASSERT_TRUE(file.Open(path.string()).ok);
  WriteInPieces(file, contents);
  ASSERT_TRUE(file.Commit().ok);
  // Compared with == inside EXPECT_TRUE, so a failure does not print two strings of about 20 MiB.
  EXPECT_TRUE(Read(path) == contents) << "the committed file differs from what was written";
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"long.csv"});
}

TEST_F(FileWriterTest, AbandonedLongFileLeavesTheOldOneAlone) {
  const fs::path path = dir_ / "long.csv";
  ASSERT_TRUE(WriteFileReplacing(path.string(), "old table").ok);
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path.string()).ok);
    // The file goes out of scope without Commit, so its temporary is discarded.
    WriteInPieces(file, LongContents());
  }
  EXPECT_EQ(Read(path), "old table");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"long.csv"});
}

TEST(TemporaryFileRegistry, FullRegistryStillWritesButTracksNoMore) {
  TemporaryFileRegistry registry;
  // Slots are handed out in order, from 0 to kSlots - 1.
  for (int i = 0; i < TemporaryFileRegistry::kSlots; ++i) {
    EXPECT_EQ(registry.Track("/nonexistent/" + std::to_string(i)), i);
  }
  EXPECT_EQ(registry.Track("/nonexistent/extra"), TemporaryFileRegistry::kNoSlot);
  // The freed slot 3 is the next one given out.
  registry.Untrack(3);
  EXPECT_EQ(registry.Track("/nonexistent/again"), 3);
  // With slot 3 taken again, every slot is in use.
  EXPECT_EQ(registry.Track(std::string(PATH_MAX, 'x')), TemporaryFileRegistry::kNoSlot);
}

}  // namespace
}  // namespace quorvane
