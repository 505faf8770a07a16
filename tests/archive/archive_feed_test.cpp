// The rules both front ends add by: where a capture's untagged frames are put in time, how the
// source and the station are named, and which archives are refused before anything is written.
// Live reception's commits are in live_archive_writer_test.cpp.
#include "archive/archive_feed.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "archive/pass_list.h"
#include "capture/frame_line.h"
#include "support/frame_builder.h"
#include "support/scratch_folder.h"

namespace quorvane::testing {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

class ArchiveFeedTest : public ScratchFolderTest {
 protected:
  std::string ArchivePath() const { return (folder_ / "mission.sqlite").string(); }

  // The archive's frames, oldest first, as (time, chunk) pairs.
  std::vector<std::pair<sys_seconds, Bytes>> Frames() const {
    std::vector<std::pair<sys_seconds, Bytes>> frames;
    OpenedArchive opened = OpenFrameArchive(ArchivePath(), ArchiveUse::Read);
    EXPECT_NE(opened.archive, nullptr) << opened.failure;
    if (!opened.archive) return frames;
    opened.archive->ReadRange({}, [&](const ArchivedFrame& frame) {
      frames.emplace_back(frame.rxTime, Bytes(frame.chunk.begin(), frame.chunk.end()));
      return true;
    });
    return frames;
  }
  std::set<std::string> Stations() const {
    std::set<std::string> stations;
    OpenedArchive opened = OpenFrameArchive(ArchivePath(), ArchiveUse::Read);
    if (!opened.archive) return stations;
    ListPasses(*opened.archive, [&](const PassSummary& pass) {
      stations.insert(pass.stations.begin(), pass.stations.end());
    });
    return stations;
  }
};

TEST_F(ArchiveFeedTest, UntaggedCaptureFramesTakeTheFilesModificationTime) {
  const Bytes frame = FrameChunk::Long().bytes();
  const std::string capture = (folder_ / "orbit.kss").string();
  {
    std::ofstream file(capture, std::ios::binary);
    const Bytes bytes = Capture({frame});
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  const sys_seconds modified{seconds(1'700'000'000)};
  const utimbuf times{1'700'000'000, 1'700'000'000};
  ASSERT_EQ(::utime(capture.c_str(), &times), 0);

  ArchiveFeed feed;
  ASSERT_TRUE(feed.Open(ArchivePath(), "JO62")) << feed.Problem();
  feed.StartCapture(capture);
  feed.AcceptChunk(frame, false, "");
  feed.AcceptChunk(frame, false, "2018-12-09 14:00:00");
  ASSERT_TRUE(feed.Finish()) << feed.Problem();
  EXPECT_EQ(feed.CountsText(), "2 frames archived, 0 already there");
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 2U);
  EXPECT_EQ(frames[0].first, *ParseReceptionTime("2018-12-09 14:00:00"));
  EXPECT_EQ(frames[1].first, modified);
  EXPECT_EQ(frames[1].second, frame);
  EXPECT_EQ(Stations(), std::set<std::string>{"JO62"});
}

TEST_F(ArchiveFeedTest, OnlyTheDefaultArchiveGetsItsFolderMade) {
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string saved = before ? before : "";
  ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  ArchiveFeed defaultFeed;
  EXPECT_TRUE(defaultFeed.Open(DefaultArchivePath(), "x")) << defaultFeed.Problem();
  EXPECT_TRUE(std::filesystem::exists(folder_ / "data/quorvane-decoder/archive.sqlite"));
  if (before) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }

  const std::string elsewhere = (folder_ / "missing/mission.sqlite").string();
  ArchiveFeed feed;
  EXPECT_FALSE(feed.Open(elsewhere, "x"));
  EXPECT_NE(feed.Problem().find("\"" + elsewhere + "\""), std::string::npos) << feed.Problem();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

TEST_F(ArchiveFeedTest, AnEmptyNameIsRefusedRatherThanATemporaryDatabase) {
  ArchiveFeed feed;
  EXPECT_FALSE(feed.Open("", "x"));
  EXPECT_FALSE(feed.IsOpen());
  EXPECT_NE(feed.Problem().find("none is named"), std::string::npos) << feed.Problem();
}

// The last gate for every front end: a name with a control character never reaches an archive,
// which is then neither made nor written.
TEST_F(ArchiveFeedTest, StationNamesWithControlCharactersAreRefused) {
  for (const std::string station :
       {"DK0TU\nJO62", "DK0TU\r", "\x1B[31mDK0TU", "DK\tTU", "DK\x7F"}) {
    ArchiveFeed feed;
    EXPECT_FALSE(feed.Open(ArchivePath(), station)) << station;
    EXPECT_NE(feed.Problem().find("the station name holds a control character"), std::string::npos)
        << feed.Problem();
    EXPECT_FALSE(std::filesystem::exists(ArchivePath()));
  }
  ArchiveFeed feed;
  EXPECT_TRUE(feed.Open(ArchivePath(), "Station_7-JO62 rooftop \xC3\xA4")) << feed.Problem();
}

}  // namespace
}  // namespace quorvane::testing
