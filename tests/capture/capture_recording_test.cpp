/*
 * Checks that a capture recording names its file after the UTC start second and writes each
 * appended chunk to disk at once, in capture form. When that name is taken it adds a numbered
 * suffix instead of overwriting. A failed open (missing folder, existing file, full device) leaves
 * the recording failed and makes later appends fail. The failure is worded with the path and the
 * system's error text. Tests that create files work in the scratch folder `folder_` given by the
 * fixture.
 */
#include "capture/capture_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/case_names.h"
#include "support/frame_builder.h"
#include "support/scratch_folder.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::Capture;
using testing::HexBytes;
using testing::ReadBytes;
namespace fs = std::filesystem;

// Builds a whole-second UTC time point from calendar fields, so the cases read as wall-clock
// times.
std::chrono::sys_seconds At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  using namespace std::chrono;
  // Midnight of the given day plus the time of day; for example At(2026, 1, 2, 0, 0, 0) is the
  // very start of 2 January 2026.
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

using CaptureRecordingTest = testing::ScratchFolderTest;

struct NameCase {
  std::chrono::sys_seconds start;
  const char* name;
};

class RecordingFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RecordingFileNameTest, IsTheUtcStartTime) {
  EXPECT_EQ(RecordingFileName(GetParam().start), GetParam().name);
}

// Names follow rx-YYYYMMDD-HHMMSS.kss, zero-padded, so 2024-05-14 09:12:05 gives
// rx-20240514-091205.kss. Each case is named from its expected file name through CaseName.
INSTANTIATE_TEST_SUITE_P(
    Times, RecordingFileNameTest,
    ::testing::Values(NameCase{At(2024, 5, 14, 9, 12, 5), "rx-20240514-091205.kss"},
                      NameCase{At(2026, 1, 2, 0, 0, 0), "rx-20260102-000000.kss"},
                      NameCase{At(1999, 12, 31, 23, 59, 59), "rx-19991231-235959.kss"}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

TEST_F(CaptureRecordingTest, WritesChunksAsACapture) {
  CaptureRecording recording;
  ASSERT_TRUE(recording.CreateInFolder(folder_.string(), At(2024, 5, 14, 9, 12, 5)))
      << recording.reason();
  const fs::path expectedPath = folder_ / "rx-20240514-091205.kss";
  EXPECT_EQ(recording.path(), expectedPath.string());

  const Bytes first = HexBytes("09 32 30 0A");
  const Bytes second = HexBytes("00 C0 DB 41 42");
  ASSERT_TRUE(recording.Append(first));
  // Reading the file between appends shows that Append puts each chunk on disk before it returns.
  EXPECT_EQ(ReadBytes(expectedPath), Capture({first})) << "on disk before the next chunk";
  ASSERT_TRUE(recording.Append(second));
  EXPECT_EQ(ReadBytes(expectedPath), Capture({first, second}));
  EXPECT_EQ(recording.ChunksWritten(), 2);
}

TEST_F(CaptureRecordingTest, StartsInTheSameSecondGetASuffix) {
  const auto start = At(2024, 5, 14, 9, 12, 5);
  CaptureRecording first;
  ASSERT_TRUE(first.CreateInFolder(folder_.string(), start));
  ASSERT_TRUE(first.Append(HexBytes("00 01 02")));
  CaptureRecording second;
  // The trailing slash must not change the path: the expected name below has a single separator.
  ASSERT_TRUE(second.CreateInFolder(folder_.string() + "/", start));
  CaptureRecording third;
  // The first taken name gets -2, and numbering goes on to -3 rather than reusing a suffix.
  ASSERT_TRUE(third.CreateInFolder(folder_.string(), start));

  EXPECT_EQ(second.path(), (folder_ / "rx-20240514-091205-2.kss").string());
  EXPECT_EQ(third.path(), (folder_ / "rx-20240514-091205-3.kss").string());
  // The first file still holds its chunk, so later creates with the same name never open it for
  // truncation.
  EXPECT_EQ(ReadBytes(first.path()), Capture({HexBytes("00 01 02")})) << "never truncated";
}

TEST_F(CaptureRecordingTest, MissingFolderIsReportedWithTheFileName) {
  CaptureRecording recording;
  const std::string folder = (folder_ / "gone").string();
  EXPECT_FALSE(recording.CreateInFolder(folder, At(2024, 5, 14, 9, 12, 5)));
  EXPECT_TRUE(recording.Failed());
  // Once creation has failed, appends are refused.
  EXPECT_FALSE(recording.Append(HexBytes("00 01")));
  // The message joins the folder, a slash and the file name, then the system error text and a full
  // stop.
  EXPECT_EQ(DescribeRecordingFailure(recording),
            "Cannot write the recording \"" + folder +
                "/rx-20240514-091205.kss\": No such file or directory.");
}

TEST_F(CaptureRecordingTest, ExistingFileIsNeverReplaced) {
  const fs::path path = folder_ / "pass.kss";
  std::ofstream(path) << "older pass";
  CaptureRecording recording;
  // CreateFile will not open a regular file that already exists; reason() holds the system error
  // text.
  EXPECT_FALSE(recording.CreateFile(path.string()));
  EXPECT_EQ(recording.reason(), "File exists");
  std::ifstream file(path);
  // The older file's contents are left as they were.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "older pass");
}

TEST_F(CaptureRecordingTest, DeviceIsWrittenInPlace) {
  CaptureRecording recording;
  // A device that already exists is opened and written in place, unlike a regular file, which must
  // be new.
  ASSERT_TRUE(recording.CreateFile("/dev/null")) << recording.reason();
  EXPECT_TRUE(recording.Append(HexBytes("00 01 02")));
}

TEST_F(CaptureRecordingTest, FullDeviceIsReportedWithTheReason) {
  CaptureRecording recording;
  // The lack of space already shows at CreateFile, before any chunk is appended.
  EXPECT_FALSE(recording.CreateFile("/dev/full"));
  EXPECT_EQ(DescribeRecordingFailure(recording),
            "Cannot write the recording \"/dev/full\": No space left on device.");
}

}  // namespace
}  // namespace quorvane
