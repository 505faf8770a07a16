/*
 * Tests LiveFeed, which takes a KISS byte stream in pieces of any size, writes it to a
 * CaptureRecording and decodes frames through LoaderHooks. It stamps untagged chunks with the time
 * from an injected clock. Results are compared with loading the same bytes or file in one go, byte
 * for byte for the recording, and again after reopening the recording. Other tests cover a dropped
 * connection, full record tables, a peer that never sends C0, and a write failure forced by a file
 * size limit in a child process.
 */
#include "capture/live_feed.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <bit>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "capture/capture_loader.h"
#include "support/frame_builder.h"
#include "support/scratch_folder.h"
#include "support/whole_file_load.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::Capture;
using testing::FrameChunk;
using testing::HexBytes;
using testing::ReadBytes;
using testing::TextTimeTag;
namespace fs = std::filesystem;

const fs::path kSamplePass = fs::path(QUORVANE_EXAMPLES_DIR) / "sample-pass.kss";

struct SeenRecord {
  FrameKind kind;
  int count;
  std::string rxTime;
  std::string obcTime;
  // Values are compared as bit patterns through bit_cast, so equality is exact: a NaN matches the
  // same NaN, and 0.0 differs from -0.0.
  std::array<std::uint64_t, kChannelCount> valueBits;
  bool operator==(const SeenRecord&) const = default;
};

// What a load shows: the dump lines and every record as it was decoded.
struct Seen {
  std::vector<std::string> dump;
  std::vector<SeenRecord> records;

  // The hooks capture this, so the Seen must outlive whatever loader or feed holds them.
  LoaderHooks Hooks() {
    LoaderHooks hooks;
    hooks.onDumpLine = [this](std::string_view line) { dump.emplace_back(line); };
    hooks.onRecord = [this](FrameKind kind, int count, const TelemetryRecord& record) {
      SeenRecord seen{kind, count, record.RxTime, record.ObcTime, {}};
      for (int i = 0; i < kChannelCount; ++i) {
        seen.valueBits[i] = std::bit_cast<std::uint64_t>(record.Values[i]);
      }
      records.push_back(std::move(seen));
    };
    return hooks;
  }
};

Seen LoadFile(const fs::path& path) {
  Seen seen;
  SharedState state;
  StartBatch(state);
  const LoadOutcome outcome = testing::LoadWholeFile(state, path.string(), seen.Hooks());
  // A failed load is reported but not fatal; whatever was seen before the failure is still
  // returned.
  EXPECT_TRUE(outcome.ok()) << DescribeLoadFailure(outcome);
  return seen;
}

Seen LoadBytes(const Bytes& bytes) {
  Seen seen;
  SharedState state;
  StartBatch(state);
  LoadCaptureBytes(state, bytes, seen.Hooks());
  return seen;
}

// The fixed clock for every reception: 2026-12-13 12:00:00 UTC. It is the stamp on untagged chunks
// and also sets the recording's file name.
std::chrono::sys_seconds Noon() {
  using namespace std::chrono;
  return sys_days{year{2026} / December / 13} + hours{12};
}

// One live reception into a recording in a folder of its own.
class Reception {
 public:
  // recordCapacity sizes the record tables in SharedState; the full-table test passes 2.
  explicit Reception(const fs::path& folder, int recordCapacity = kDefaultRecordCapacity)
      : state(recordCapacity) {
    StartBatch(state);
    EXPECT_TRUE(recording.CreateInFolder(folder.string(), Noon())) << recording.reason();
    // The feed is built only after the recording exists, and its clock always returns Noon.
    feed = std::make_unique<LiveFeed>(state, recording, seen.Hooks(), [] { return Noon(); });
  }

  // Consecutive pieces of pieceSize bytes, with the last possibly shorter, so tag, frame and
  // escape-pair boundaries fall inside pieces.
  void FeedInPieces(const Bytes& bytes, std::size_t pieceSize) {
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
      const std::size_t length = std::min(pieceSize, bytes.size() - at);
      feed->Feed(std::span<const std::uint8_t>(bytes).subspan(at, length));
    }
  }
  void Feed(const Bytes& bytes) { feed->Feed(bytes); }

  SharedState state;
  CaptureRecording recording;
  Seen seen;
  // Declared last, so it is destroyed before the recording, the state and the seen records it
  // refers to.
  std::unique_ptr<LiveFeed> feed;
};

using LiveFeedTest = testing::ScratchFolderTest;

const Bytes kTag = TextTimeTag("2018-12-09 13:45:07");
const Bytes kLaterTag = TextTimeTag("2018-12-09 13:45:09");
// A short frame carrying both KISS special bytes, so pieces also split escape pairs.
const Bytes kShort =
    FrameChunk::Short().Set(28, {0xC0, 0xDB, 0xDB, 0xDC}).SetU16(40, 0x1234).bytes();
// The long frame carries a C0 too, so that escape has to survive in the recording and in decoding.
const Bytes kLong = FrameChunk::Long().SetF32(60, 3.5f).Set(100, {0xC0}).bytes();
// A chunk that yields a dump line but no record: the tagged capture gives three frames and two
// records.
const Bytes kBeacon = HexBytes("00 51 52 56 4E 31 20 68 69");

// A capture as the sample pass is made: every frame right after a time tag.
const Bytes kTaggedCapture = Capture({kTag, kShort, kLaterTag, kLong, kTag, kBeacon});

TEST_F(LiveFeedTest, PiecesOfEverySizeGiveTheFileResultsAndTheSameBytes) {
  const Seen fromFile = LoadBytes(kTaggedCapture);
  ASSERT_EQ(fromFile.records.size(), 2u);
  // Each size gets a fresh Reception, and its recording is removed afterwards. Every recording is
  // named from Noon, so the next one could not otherwise be created under the same name.
  for (std::size_t size = 1; size <= kTaggedCapture.size(); ++size) {
    SCOPED_TRACE("pieces of " + std::to_string(size) + " bytes");
    Reception live(folder_);
    live.FeedInPieces(kTaggedCapture, size);
    EXPECT_EQ(live.seen.dump, fromFile.dump);
    EXPECT_EQ(live.seen.records, fromFile.records);
    EXPECT_EQ(live.feed->FramesReceived(), 3);
    // Every frame follows a time tag, so nothing is stamped and the recording equals the input.
    EXPECT_EQ(live.feed->TimeTagsAdded(), 0);
    EXPECT_EQ(ReadBytes(live.recording.path()), kTaggedCapture);
    fs::remove(live.recording.path());
  }
}

class SamplePassPieces : public LiveFeedTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SamplePassPieces, RecordingIsTheCaptureAndLoadsTheSame) {
  const Bytes sample = ReadBytes(kSamplePass);
  ASSERT_FALSE(sample.empty()) << kSamplePass;
  const Seen fromFile = LoadFile(kSamplePass);
  Reception live(folder_);
  live.FeedInPieces(sample, GetParam());
  EXPECT_EQ(live.seen.dump, fromFile.dump);
  EXPECT_EQ(live.seen.records, fromFile.records);
  // Each dump line is one frame, so the frames received must equal the number of dump lines in the
  // file load.
  EXPECT_EQ(live.feed->FramesReceived(), static_cast<long long>(fromFile.dump.size()));
  EXPECT_EQ(ReadBytes(live.recording.path()), sample);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SamplePassPieces,
                         ::testing::Values(1, 2, 3, 97, 215, 1000, 65536, 1 << 20),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

TEST_F(LiveFeedTest, UntaggedFramesAndGarbageAreStampedAndReloadTheSame) {
  const Bytes garbage = HexBytes("DB 01 FF");
  Bytes stream = HexBytes("41 42");  // noise before the first C0 forms a chunk of its own
  const Bytes rest = Capture({kShort, garbage, kTag, kLong, kBeacon});
  stream.insert(stream.end(), rest.begin(), rest.end());

  Reception live(folder_);
  live.FeedInPieces(stream, 5);
  // The five frames are the leading noise, kShort, garbage, kLong and kBeacon.
  EXPECT_EQ(live.feed->FramesReceived(), 5);
  EXPECT_EQ(live.feed->TimeTagsAdded(), 4) << "all frames but the long one came untagged";

  // The stamp the feed writes: the text tag for Noon with its last byte replaced by 0x0A.
  const Bytes stamp = [] {
    Bytes chunk = TextTimeTag("2026-12-13 12:00:00");
    chunk.back() = 0x0A;
    return chunk;
  }();
  // Each untagged chunk gets a stamp chunk in front of it; kLong already follows kTag and gets
  // none.
  Bytes expected = Capture(
      {stamp, HexBytes("41 42"), stamp, kShort, stamp, garbage, kTag, kLong, stamp, kBeacon});
  EXPECT_EQ(ReadBytes(live.recording.path()), expected);

  ASSERT_EQ(live.seen.records.size(), 2u);
  EXPECT_EQ(live.seen.records[0].rxTime, "2026-12-13 12:00:00");
  EXPECT_EQ(live.seen.records[1].rxTime, "2018-12-09 13:45:07");
  // Reloading the recording must give the same dump and records, so the stamps read back as time
  // tags.
  const Seen reopened = LoadFile(live.recording.path());
  EXPECT_EQ(reopened.dump, live.seen.dump);
  EXPECT_EQ(reopened.records, live.seen.records);
}

TEST_F(LiveFeedTest, FrameCutByADropIsNeverGluedToTheNextConnection) {
  const Bytes first = Capture({kTag, kLong});
  // The cut leaves kLong with no closing C0, so ConnectionLost must throw away its partial bytes.
  const std::size_t cut = first.size() - 50;  // inside the long frame
  Reception live(folder_);
  live.Feed(Bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(cut)));
  live.feed->ConnectionLost();
  EXPECT_EQ(live.feed->PendingBytes(), 0u);
  // The next connection starts without a leading C0, as a TNC's first frame may.
  const Bytes second = Capture({kShort});
  live.Feed(Bytes(second.begin() + 1, second.end()));

  // Only the short frame comes through, its dump line led by its stored length of 097; the cut
  // long frame is never dumped.
  ASSERT_EQ(live.seen.dump.size(), 1u);
  EXPECT_EQ(live.seen.dump[0].substr(0, 6), "097 | ");
  ASSERT_EQ(live.seen.records.size(), 1u);
  EXPECT_EQ(live.seen.records[0].kind, FrameKind::Short);
  EXPECT_EQ(live.seen.records[0].rxTime, "2026-12-13 12:00:00")
      << "the tag before the drop holds for no frame of the next connection";
  const Seen reopened = LoadFile(live.recording.path());
  EXPECT_EQ(reopened.dump, live.seen.dump);
  EXPECT_EQ(reopened.records, live.seen.records);
}

TEST_F(LiveFeedTest, FullTableStopsItsKindWhileDumpAndRecordingGoOn) {
  // With capacity 2, the third long frame finds its table full. The dump and the recording still
  // take all four frames, and the short table is unaffected.
  Reception live(folder_, 2);
  live.Feed(Capture({kTag, kLong, kTag, kLong, kTag, kLong, kTag, kShort}));
  EXPECT_TRUE(live.feed->TableFull(FrameKind::Long));
  EXPECT_FALSE(live.feed->TableFull(FrameKind::Short));
  EXPECT_EQ(RecordCount(live.state, FrameKind::Long), 2);
  EXPECT_EQ(RecordCount(live.state, FrameKind::Short), 1);
  EXPECT_EQ(live.seen.dump.size(), 4u);
  EXPECT_EQ(live.feed->FramesReceived(), 4);
  EXPECT_EQ(ReadBytes(live.recording.path()),
            Capture({kTag, kLong, kTag, kLong, kTag, kLong, kTag, kShort}));
}

TEST_F(LiveFeedTest, PeerWithoutFendHoldsNoMoreThanTheLimit) {
  Reception live(folder_);
  // 256 KiB of 0x55 with no C0, fed in 4096-byte pieces, must never be buffered past
  // kMaxPieceBytes.
  const Bytes noise(256 * 1024, 0x55);
  live.FeedInPieces(noise, 4096);
  EXPECT_LE(live.feed->PendingBytes(), kMaxPieceBytes);
  live.Feed(Capture({kTag, kShort}));
  // The noise ends as one oversized chunk at the tag's leading C0 and never reaches the recording,
  // while the frame after it is decoded as usual.
  EXPECT_EQ(live.feed->counters().oversizedChunks, 1);
  EXPECT_EQ(live.feed->FramesReceived(), 1);
  EXPECT_EQ(ReadBytes(live.recording.path()), Capture({kTag, kShort}));
}

// Runs in a child process: a reception whose recording meets the file size limit after
// `limit` bytes. Exits 0 when the feed stopped after the three pairs that fit.
[[noreturn]] void ReceiveIntoSizeLimit(const fs::path& folder, const Bytes& pair,
                                       std::size_t limit) {
  // Ignoring SIGXFSZ means that writing past RLIMIT_FSIZE fails with an error instead of killing
  // the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limits{};
  limits.rlim_cur = limits.rlim_max = limit;
  // The limit covers every file this child process writes, the recording included.
  setrlimit(RLIMIT_FSIZE, &limits);
  Reception live(folder);
  for (int i = 0; i < 5; ++i) live.Feed(pair);
  const bool stopped = live.feed->RecordingFailed() && live.feed->FramesReceived() == 3 &&
                       live.seen.dump.size() == 3u;
  // The failure text goes to stderr, where EXPECT_EXIT matches it against the expected message.
  std::fprintf(stderr, "%s\n", DescribeRecordingFailure(live.recording).c_str());
  std::exit(stopped ? 0 : 1);
}

// The chunk that failed is not shown, and the file keeps every chunk written before.
TEST_F(LiveFeedTest, RecordingFailureStopsTheFeedAndKeepsTheFile) {
  const Bytes pair = Capture({kTag, kLong});
  // 1 + 3 * (pair.size() - 1) is the size of three pairs written as one capture with a single
  // leading C0. The 30 bytes beyond it cut off the fourth pair partway.
  const std::size_t limit = 1 + 3 * (pair.size() - 1) + 30;  // three pairs, a tag and a bit
  EXPECT_EXIT(ReceiveIntoSizeLimit(folder_, pair, limit), ::testing::ExitedWithCode(0),
              "Cannot write the recording \".*\": File too large\\.");
  const Seen reopened = LoadFile(folder_ / RecordingFileName(Noon()));
  EXPECT_EQ(reopened.records.size(), 3u);
  // The file ends exactly at the limit and keeps the cut bytes of the fourth pair, yet reloading
  // it still gives only three records.
  EXPECT_EQ(fs::file_size(folder_ / RecordingFileName(Noon())), limit);
}

}  // namespace
}  // namespace quorvane
