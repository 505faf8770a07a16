#include "archive/pass_reception.h"

#include <gtest/gtest.h>

#include "archive_store_fixture.h"

namespace quorvane::testing {
namespace {

using std::chrono::seconds;

orbit::PredictedPass PassBetween(seconds rise, seconds set) {
  const double start = static_cast<double>((MissionDay() + rise).time_since_epoch().count());
  const double end = static_cast<double>((MissionDay() + set).time_since_epoch().count());
  orbit::PredictedPass pass;
  // Fractions of a second: the pass covers the seconds it touches.
  pass.rise = {start + 0.4, 10.0, 0.0};
  pass.highest = {0.5 * (start + end), 120.0, 45.0};
  pass.set = {end - 0.4, 230.0, 0.0};
  return pass;
}

using PassReceptionTest = ArchiveStoreTest;

TEST_P(PassReceptionTest, CountsTheFramesAndStationsInsideEachPass) {
  OpenedArchive opened = Open();
  ASSERT_TRUE(opened.archive) << opened.failure;
  FrameArchive& archive = *opened.archive;
  // Pass one heard by two stations, nothing in pass two, pass three's last second only; frames
  // between the passes and a second before pass three belong to none.
  const FrameSet alpha = MakeFrames(10, MissionDay() + seconds(100), seconds(2), 1);
  const FrameSet bravo = MakeFrames(5, MissionDay() + seconds(150), seconds(3), 2);
  const FrameSet between = MakeFrames(3, MissionDay() + seconds(1000), seconds(1), 3);
  const FrameSet early = MakeFrames(1, MissionDay() + seconds(2999), seconds(1), 4);
  const FrameSet last = MakeFrames(1, MissionDay() + seconds(3100), seconds(1), 5);
  ASSERT_TRUE(archive.AddBatch({"a.kss", "Alpha"}, alpha.frames).ok);
  ASSERT_TRUE(archive.AddBatch({"b.kss", "Bravo"}, bravo.frames).ok);
  ASSERT_TRUE(archive.AddBatch({"c.kss", "Alpha"}, between.frames).ok);
  ASSERT_TRUE(archive.AddBatch({"d.kss", "Charlie"}, early.frames).ok);
  ASSERT_TRUE(archive.AddBatch({"e.kss", "Bravo"}, last.frames).ok);

  const std::vector<orbit::PredictedPass> passes = {PassBetween(seconds(90), seconds(400)),
                                                    PassBetween(seconds(2000), seconds(2500)),
                                                    PassBetween(seconds(3000), seconds(3100))};
  std::vector<PassFrames> frames;
  const ArchiveResult read = ReadPassFrames(archive, passes, frames);
  ASSERT_TRUE(read.ok) << read.reason;
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(PassFramesText(frames[0]), "received (15 frames, stations Alpha, Bravo)");
  EXPECT_EQ(PassFramesText(frames[1]), "missed");
  EXPECT_EQ(PassFramesText(frames[2]), "received (1 frame, station Bravo)");
}

INSTANTIATE_TEST_SUITE_P(Stores, PassReceptionTest,
                         ::testing::Values(Store::Sqlite, Store::Postgres), StoreName);

}  // namespace
}  // namespace quorvane::testing
