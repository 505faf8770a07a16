/*
 * Tests BatchSession, which loads a list of capture files one after another into one SharedState.
 * A batch is driven in a fixed order: Start with the paths, then for each capture NextCapture,
 * Step until it returns false, and FinishCapture for that capture's LoadOutcome. The tests check
 * that captures load in the order given and that records add up across files. They also check that
 * the first failing capture or a full table ends the batch, and that a new Start clears the
 * tables.
 */
#include "capture/batch_session.h"

#include <gtest/gtest.h>

#include "support/frame_builder.h"
#include "support/scratch_folder.h"

namespace quorvane {
namespace {

using testing::Capture;
using testing::FrameChunk;
using testing::TextTimeTag;

class BatchSessionTest : public testing::ScratchFolderTest {
 protected:
  // Files are made inside the fixture's scratch folder, so outcomes and Captures() can be compared
  // against the same full path.
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // A time tag, then `frames` long frames.
  std::string CaptureOfLongFrames(const std::string& name, int frames) {
    // Each long frame becomes one long record, so a file built with 2 frames adds 2 to LongCount.
    testing::Bytes bytes = Capture({TextTimeTag("2024-05-14 09:12:05")});
    // The frame is encoded once, and the same encoded bytes are appended for each repeat.
    const testing::Bytes frame = testing::KissEncode(FrameChunk::Long().bytes());
    for (int count = 0; count < frames; ++count)
      bytes.insert(bytes.end(), frame.begin(), frame.end());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to the session.
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

  // Runs a whole batch and gives each capture's outcome.
  std::vector<LoadOutcome> LoadAll(BatchSession& session, std::vector<std::string> paths) {
    session.Start(std::move(paths));
    std::vector<LoadOutcome> outcomes;
    // The outcome of the capture that fails is still collected, because FinishCapture runs before
    // NextCapture is asked again.
    while (session.NextCapture()) {
      while (session.Step()) {
      }
      outcomes.push_back(session.FinishCapture());
    }
    return outcomes;
  }
};

TEST_F(BatchSessionTest, LoadsEveryCaptureInTheOrderGiven) {
  SharedState state;
  BatchSession session(state, LoaderHooks{});
  const auto outcomes =
      LoadAll(session, {CaptureOfLongFrames("b.kss", 2), CaptureOfLongFrames("a.kss", 3)});
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].path, Path("b.kss"));
  EXPECT_EQ(outcomes[1].path, Path("a.kss"));
  EXPECT_TRUE(session.AllLoaded());
  // Records from both files add up in the shared state: 2 + 3 = 5.
  EXPECT_EQ(state.LongCount, 5);
}

TEST_F(BatchSessionTest, TheFirstCaptureThatFailsEndsTheBatchAndKeepsWhatCameBefore) {
  SharedState state;
  BatchSession session(state, LoaderHooks{});
  const auto outcomes = LoadAll(session, {CaptureOfLongFrames("first.kss", 2), Path("missing.kss"),
                                          CaptureOfLongFrames("never.kss", 4)});
  ASSERT_EQ(outcomes.size(), 2u) << "the capture after the failed one is never opened";
  EXPECT_EQ(outcomes[1].status, LoadStatus::Unreadable);
  EXPECT_FALSE(session.AllLoaded());
  // Only first.kss's two frames are loaded, because never.kss is never opened.
  EXPECT_EQ(state.LongCount, 2);
}

TEST_F(BatchSessionTest, AFullTableEndsTheBatch) {
  // A limit of 3 long records: big.kss holds 5, so loading stops at the fourth with LongTableFull,
  // and next.kss is not opened.
  SharedState state(3);
  BatchSession session(state, LoaderHooks{});
  const auto outcomes =
      LoadAll(session, {CaptureOfLongFrames("big.kss", 5), CaptureOfLongFrames("next.kss", 1)});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].status, LoadStatus::LongTableFull);
  EXPECT_EQ(state.LongCount, 3);
}

TEST_F(BatchSessionTest, ANewBatchStartsWithEmptyTables) {
  SharedState state;
  BatchSession session(state, LoaderHooks{});
  LoadAll(session, {CaptureOfLongFrames("one.kss", 4)});
  ASSERT_EQ(state.LongCount, 4);
  // A second Start empties the tables, so LongCount is the 1 frame of two.kss and not 4 + 1, and
  // Captures lists only the new batch.
  const auto outcomes = LoadAll(session, {CaptureOfLongFrames("two.kss", 1)});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(state.LongCount, 1);
  EXPECT_EQ(session.Captures(), std::vector<std::string>{Path("two.kss")});
}

}  // namespace
}  // namespace quorvane
