/*
 * Tests how raw capture bytes become a dump and telemetry records. The bytes are split into chunks
 * at C0 markers, and the last byte of each chunk is dropped before storing. A chunk starting with
 * 09 is a time tag that sets LastRxTime. Every other chunk is dumped through onDumpLine and is
 * decoded only when its stored length is exactly a short (97) or long (214) frame, stamped with
 * the last time. FrameIntake with KissDeframer covers live input, CaptureFileLoad covers reading
 * files in blocks with Step, Cancel and Finish, and the rest covers table limits and
 * DescribeLoadFailure messages.
 */
#include "capture/capture_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/frame_builder.h"
#include "support/whole_file_load.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::Capture;
using testing::FrameChunk;
using testing::HexBytes;
using testing::TextTimeTag;

struct Loaded {
  LoadOutcome outcome;
  std::vector<std::string> dump;
};

// Only the dump hook is set; the record hook stays empty, and the lambda writes into loaded, which
// lives until the return.
Loaded Load(SharedState& state, const Bytes& bytes) {
  Loaded loaded;
  LoaderHooks hooks;
  hooks.onDumpLine = [&](std::string_view line) { loaded.dump.emplace_back(line); };
  loaded.outcome = LoadCaptureBytes(state, bytes, hooks);
  return loaded;
}

TEST(CaptureLoader, DumpsAChunkWithoutItsLastByte) {
  SharedState state;
  const Loaded loaded = Load(state, HexBytes("C0 00 41 42 C0"));
  ASSERT_EQ(loaded.dump.size(), 1u);
  // Three-digit stored length, " | ", then each stored byte as two hex digits and a space: chunk
  // 00 41 42 stores two bytes.
  EXPECT_EQ(loaded.dump[0], "002 | 00 41 ");
  EXPECT_EQ(state.FrameLength, 2u);
  EXPECT_EQ(state.FrameBytes[1], 0x00);
  EXPECT_EQ(state.FrameBytes[2], 0x41);
  EXPECT_EQ(state.FrameBytes[3], 0x00) << "the last byte is never stored";
}

TEST(CaptureLoader, KeepsOldBytesAboveTheFrameLength) {
  SharedState state;
  Load(state, HexBytes("C0 01 02 03 04 C0 05 06 C0"));
  // The second chunk 05 06 stores one byte, overwriting only FrameBytes[1]. Bytes 2 and 3 still
  // hold 02 03 from the first chunk.
  EXPECT_EQ(state.FrameLength, 1u);
  EXPECT_EQ(state.FrameBytes[1], 0x05);
  EXPECT_EQ(state.FrameBytes[2], 0x02);
  EXPECT_EQ(state.FrameBytes[3], 0x03);
}

TEST(CaptureLoader, ChunkOfOneByteIsDumpedAsAnEmptyLine) {
  SharedState state;
  const Loaded loaded = Load(state, HexBytes("C0 09 41 42 C0 07 C0"));
  // The one-byte chunk after a time tag does not read the 09 left in the buffer.
  ASSERT_EQ(loaded.dump.size(), 1u);
  // The chunk 07 stores nothing, giving length 000; the chunk 09 41 42 before it stores 09 41, a
  // tag whose text is "A".
  EXPECT_EQ(loaded.dump[0], "000 | ");
  EXPECT_EQ(state.LastRxTime, "A");
}

struct TimeTagCase {
  const char* name;
  Bytes chunk;
  std::string expected;
};

class TimeTagTest : public ::testing::TestWithParam<TimeTagCase> {};

TEST_P(TimeTagTest, SetsTheReceptionTime) {
  SharedState state;
  // Cases that expect "" only prove the tag overwrote the time if it held something else first.
  state.LastRxTime = "before";
  const Loaded loaded = Load(state, Capture({GetParam().chunk}));
  EXPECT_TRUE(loaded.dump.empty()) << "a time tag is never dumped";
  EXPECT_EQ(state.LastRxTime, GetParam().expected);
}

// Builds a time tag from leading byte values followed by text, without the helper's own framing.
Bytes Chunk(std::initializer_list<std::uint8_t> head, std::string_view text) {
  Bytes chunk(head);
  chunk.insert(chunk.end(), text.begin(), text.end());
  return chunk;
}

// Text tags keep at most 19 characters, and a tag that stores only its 09 gives an empty time.
INSTANTIATE_TEST_SUITE_P(
    Tags, TimeTagTest,
    ::testing::Values(
        TimeTagCase{"TwentyOneBytes", TextTimeTag("2018-12-09 13:45:07"), "2018-12-09 13:45:07"},
        TimeTagCase{"LongerIsCut", TextTimeTag("2018-12-09 13:45:07.123456"),
                    "2018-12-09 13:45:07"},
        TimeTagCase{"TwoBytesGiveEmpty", HexBytes("09 41"), ""},
        TimeTagCase{"ShortText", TextTimeTag("12:00"), "12:00"},
        // 0x0176202689 47 ms = 2020-12-01 21:12:45.127 UTC, as gr-satellites writes it.
        TimeTagCase{"BinaryMilliseconds", HexBytes("09 00 00 01 76 20 26 89 47"),
                    "2020-12-01 21:12:45"},
        // Nine bytes that are no plausible time stay text: 8 bytes after the 09, last dropped.
        TimeTagCase{"NineBytesOfText", Chunk({9}, "ABCDEFGH"), "ABCDEFG"},
        TimeTagCase{"LengthOfAShortFrame",
                    [] {
                      // This chunk has exactly a short frame's length but begins with 09, so it is
                      // read as a time tag and not decoded. Its text keeps the zero bytes after
                      // "xy", up to 19 characters.
                      Bytes tag = FrameChunk::Short().Set(1, {9, 'x', 'y'}).bytes();
                      return tag;
                    }(),
                    std::string("xy") + std::string(17, '\0')}),
    [](const auto& info) { return std::string(info.param.name); });

// 09 and a big-endian count of milliseconds since 1970, the form gr-satellites writes.
Bytes BinaryTag(std::uint64_t millis) {
  // Nine bytes in all: the 09, then the count with its most significant byte first; a count of 1
  // gives 09, seven 00 and 01.
  Bytes tag = {9};
  for (int shift = 56; shift >= 0; shift -= 8)
    tag.push_back(static_cast<std::uint8_t>(millis >> shift));
  return tag;
}

// Counts are binary only from 2000-01-01 00:00:00.000 up to, not including, 2100; a count just
// outside stays text: the seven stored bytes after the 09.
INSTANTIATE_TEST_SUITE_P(
    BinaryWindowEdges, TimeTagTest,
    ::testing::Values(
        TimeTagCase{"LastMillisecondBefore2000", BinaryTag(946684799999),
                    std::string("\x00\x00\x00\xDC\x6A\xCF\xAB", 7)},
        TimeTagCase{"FirstMillisecondOf2000", BinaryTag(946684800000), "2000-01-01 00:00:00"},
        TimeTagCase{"LastMillisecondBefore2100", BinaryTag(4102444799999), "2099-12-31 23:59:59"},
        TimeTagCase{"FirstMillisecondOf2100", BinaryTag(4102444800000),
                    std::string("\x00\x00\x03\xBB\x2C\xC3\xD8", 7)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureLoader, DecodesShortAndLongFramesWithTheLastTime) {
  SharedState state;
  // Each test that checks record counts calls StartBatch on its state before loading.
  StartBatch(state);
  const Loaded loaded =
      Load(state, Capture({FrameChunk::Short().bytes(), TextTimeTag("2018-12-09 13:45:07"),
                           FrameChunk::Long().bytes(), HexBytes("00 01 02")}));
  EXPECT_TRUE(loaded.outcome.ok());
  EXPECT_EQ(state.ShortCount, 1);
  EXPECT_EQ(state.LongCount, 1);
  EXPECT_EQ(state.ShortRecords[0].RxTime, "") << "decoded before any time tag";
  EXPECT_EQ(state.LongRecords[0].RxTime, "2018-12-09 13:45:07");
  ASSERT_EQ(loaded.dump.size(), 3u);
  // 097 and 214 are the stored lengths of the short and long frames; the third line is the 00 01
  // 02 chunk, and the tag is counted but not dumped.
  EXPECT_EQ(loaded.dump[0].substr(0, 6), "097 | ");
  EXPECT_EQ(loaded.dump[1].substr(0, 6), "214 | ");
  EXPECT_EQ(loaded.outcome.counters.chunks, 4);
  EXPECT_EQ(loaded.outcome.counters.timeTags, 1);
  EXPECT_EQ(loaded.outcome.counters.framesDumped, 3);
}

TEST(CaptureLoader, FrameHoldingAnEscapedDataPairStaysDecodable) {
  // Data bytes DB DC inside a short frame travel as DB DD DC; they must not merge into C0.
  SharedState state;
  StartBatch(state);
  const Loaded loaded = Load(state, Capture({FrameChunk::Short().Set(61, {0xDB, 0xDC}).bytes()}));
  EXPECT_EQ(state.ShortCount, 1);
  // The two bytes set at 61 and 62 come back, after unescaping, as one 16-bit value in Values[9],
  // most significant byte first.
  EXPECT_EQ(state.ShortRecords[0].Values[9], 0xDBDC);
  ASSERT_EQ(loaded.dump.size(), 1u);
  // Unescaping restores the stored length to 97, so the frame is still recognised as short.
  EXPECT_EQ(loaded.dump[0].substr(0, 3), "097");
}

TEST(CaptureLoader, LongChunksAreDumpedAndLoadingGoesOn) {
  SharedState state;
  StartBatch(state);
  Bytes huge(700, 0x11);
  const Loaded loaded = Load(state, Capture({huge, FrameChunk::Short().bytes()}));
  EXPECT_TRUE(loaded.outcome.ok());
  ASSERT_EQ(loaded.dump.size(), 2u);
  // The 700-byte chunk stores 699 bytes and is dumped in full, 6 + 3 × 699 = 2103 characters. It
  // matches no frame length, so only the short frame after it is decoded.
  EXPECT_EQ(loaded.dump[0].substr(0, 6), "699 | ");
  EXPECT_EQ(loaded.dump[0].size(), 6u + 3 * 699);
  EXPECT_EQ(state.ShortCount, 1);
}

// Frames are told apart by their exact stored length: one byte more or less than a short or a
// long frame is dumped and not decoded.
class NearFrameLengthTest : public ::testing::TestWithParam<int> {};

// FrameChunk(n) gives a chunk that stores n bytes, as the dump width 6 + 3n shows.
TEST_P(NearFrameLengthTest, IsDumpedButNotDecoded) {
  SharedState state;
  StartBatch(state);
  const Loaded loaded = Load(state, Capture({FrameChunk(GetParam()).bytes()}));
  EXPECT_TRUE(loaded.outcome.ok());
  ASSERT_EQ(loaded.dump.size(), 1u);
  EXPECT_EQ(loaded.dump[0].size(), 6u + 3 * GetParam()) << loaded.dump[0];
  EXPECT_EQ(state.ShortCount, 0);
  EXPECT_EQ(state.LongCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, NearFrameLengthTest, ::testing::Values(96, 98, 213, 215),
                         [](const auto& info) { return "Length" + std::to_string(info.param); });

TEST(CaptureLoader, PiecesPastTheLimitAreCountedNotDumped) {
  SharedState state;
  StartBatch(state);
  Bytes stream = HexBytes("C0");
  // The piece runs on for kMaxPieceBytes + 1 bytes before the next C0. It is only counted in
  // oversizedChunks, and the short frame after it still loads.
  stream.insert(stream.end(), kMaxPieceBytes + 1, 0x11);
  const Bytes rest = Capture({FrameChunk::Short().bytes()});
  stream.insert(stream.end(), rest.begin(), rest.end());
  const Loaded loaded = Load(state, stream);
  EXPECT_TRUE(loaded.outcome.ok());
  EXPECT_EQ(loaded.outcome.counters.oversizedChunks, 1);
  EXPECT_EQ(loaded.dump.size(), 1u) << "only the short frame is dumped";
  EXPECT_EQ(state.ShortCount, 1);
}

TEST(CaptureLoader, TablesGrowAsRecordsArrive) {
  // A limit of ten million records; the table grows one record at a time instead of being sized to
  // the limit.
  SharedState state(10000000);
  StartBatch(state);
  EXPECT_TRUE(state.LongRecords.empty()) << "a large limit allocates nothing up front";
  const Bytes frame = FrameChunk::Long().Set(28, {7}).bytes();
  Load(state, Capture({frame, frame}));
  EXPECT_EQ(state.LongCount, 2);
  EXPECT_EQ(state.LongRecords.size(), 2u);
  // RecordAt counts from 1: slot 2 is the second frame, whose byte set at 28 comes back as
  // Values[10].
  EXPECT_EQ(RecordAt(state, FrameKind::Long, 2)->Values[10], 7);
  // Slots beyond what was loaded but within the limit give an empty record; only slots past the
  // limit give nullptr.
  const TelemetryRecord* unreached = RecordAt(state, FrameKind::Long, 500);
  ASSERT_NE(unreached, nullptr) << "a slot within the limit reads as an empty record";
  EXPECT_EQ(unreached->Values[10], 0);
  EXPECT_EQ(RecordAt(state, FrameKind::Long, 10000001), nullptr);
}

TEST(CaptureLoader, LiveIntakeSkipsAFullKindAndGoesOn) {
  SharedState state(1);
  StartBatch(state);
  std::vector<std::string> dump;
  // With SkipsKind a full table only marks that kind as full, and the intake keeps taking the
  // other kind. LoadCaptureBytes instead stops the whole load, as
  // FullTableStopsAtTheFrameThatDoesNotFit shows.
  FrameIntake intake(state, {[&](std::string_view l) { dump.emplace_back(l); }, {}},
                     FullTablePolicy::SkipsKind);
  KissDeframer deframer(intake);
  deframer.Feed(Capture(
      {FrameChunk::Long().bytes(), FrameChunk::Long().bytes(), FrameChunk::Short().bytes()}));
  EXPECT_FALSE(intake.Stopped());
  EXPECT_TRUE(intake.TableFull(FrameKind::Long));
  EXPECT_FALSE(intake.TableFull(FrameKind::Short));
  EXPECT_EQ(state.LongCount, 1);
  EXPECT_EQ(state.ShortCount, 1);
  EXPECT_EQ(dump.size(), 3u) << "the frame that did not fit is still dumped";
}

TEST(CaptureLoader, CancelKeepsWhatWasLoaded) {
  const Bytes unit = Capture({FrameChunk::Long().bytes()});
  Bytes bytes;
  while (bytes.size() < 2 * kCaptureReadBlock) bytes.insert(bytes.end(), unit.begin(), unit.end());
  const auto path = testing::WriteTempFile("cancelled.kss", bytes);
  // A limit of 0 still takes records here, as state b in the streamed test loads over ten thousand
  // with it.
  SharedState state(0);
  StartBatch(state);
  CaptureFileLoad load(state, path, {});
  ASSERT_EQ(load.TotalBytes(), bytes.size());
  // One Step reads one block, so bytesRead is exactly kCaptureReadBlock, and the records seen so
  // far stay in the table after Cancel.
  EXPECT_TRUE(load.Step());
  load.Cancel();
  EXPECT_FALSE(load.Step());
  const LoadOutcome outcome = load.Finish();
  EXPECT_EQ(outcome.status, LoadStatus::Cancelled);
  EXPECT_EQ(outcome.bytesRead, kCaptureReadBlock);
  EXPECT_GT(state.LongCount, 0);
  EXPECT_LT(state.LongCount, static_cast<int>(bytes.size() / unit.size()));
  EXPECT_NE(DescribeLoadFailure(outcome).find(path), std::string::npos);
}

TEST(CaptureLoader, FullTableStopsAtTheFrameThatDoesNotFit) {
  SharedState state(2);
  StartBatch(state);
  const Bytes frame = FrameChunk::Long().Set(28, {7}).bytes();
  const Loaded loaded = Load(
      state, Capture({frame, frame, TextTimeTag("later"), frame, FrameChunk::Short().bytes()}));
  // The limit is 2; the third long frame is dumped, then refused. The tag before it has already
  // taken effect, and the short frame after it is never reached.
  EXPECT_EQ(loaded.outcome.status, LoadStatus::LongTableFull);
  EXPECT_EQ(state.LongCount, 2) << "the counter never points past the table";
  EXPECT_EQ(loaded.dump.size(), 3u) << "the third frame is dumped before it fails";
  EXPECT_FALSE(state.ShortCount.value_or(0)) << "nothing after the stop is loaded";
  EXPECT_EQ(state.LastRxTime, "later");
}

TEST(CaptureLoader, ExactlyAFullTableLoadsNormally) {
  SharedState state(3);
  StartBatch(state);
  const Bytes frame = FrameChunk::Short().bytes();
  // The table failing depends on a frame that does not fit, not on the count reaching the limit.
  EXPECT_TRUE(Load(state, Capture({frame, frame, frame})).outcome.ok());
  EXPECT_EQ(state.ShortCount, 3);
}

TEST(CaptureLoader, ReceptionTimeCarriesOverFromFileToFile) {
  SharedState state;
  StartBatch(state);
  const auto first =
      testing::WriteTempFile("first.kss", Capture({TextTimeTag("2018-12-09 10:00:00")}));
  const auto second = testing::WriteTempFile("second.kss", Capture({FrameChunk::Long().bytes()}));
  EXPECT_TRUE(testing::LoadWholeFile(state, first, {}).ok());
  EXPECT_TRUE(testing::LoadWholeFile(state, second, {}).ok());
  // LastRxTime lives in the shared state, so a tag in one file stamps records read from the next.
  EXPECT_EQ(state.LongRecords[0].RxTime, "2018-12-09 10:00:00");
}

TEST(CaptureLoader, StreamedReadingGivesTheSameRecordsAndDump) {
  const Bytes unit = Capture(
      {TextTimeTag("2018-12-09 10:00:00"), FrameChunk::Long().Set(90, {0x3F, 0x80}).bytes()});
  // Large enough to span several read blocks.
  Bytes bytes;
  while (bytes.size() < (3u << 20)) bytes.insert(bytes.end(), unit.begin(), unit.end());
  const auto path = testing::WriteTempFile("streamed.kss", bytes);

  std::vector<std::string> whole, streamed;
  SharedState a, b(0);
  StartBatch(a);
  StartBatch(b);
  LoaderHooks hooksA{[&](std::string_view l) { whole.emplace_back(l); }, {}};
  int records = 0;
  LoaderHooks hooksB{[&](std::string_view l) { streamed.emplace_back(l); },
                     [&](FrameKind, int count, const TelemetryRecord& r) {
                       records = count;
                       EXPECT_EQ(r.Values[41], 1.0);
                     }};
  // Raises a's record limit, after StartBatch and before loading, so that all the long frames in
  // the file fit.
  a.RecordCapacity = 1000000;
  EXPECT_TRUE(testing::LoadWholeFile(a, path, hooksA).ok());
  EXPECT_TRUE(testing::LoadWholeFile(b, path, hooksB).ok());
  // Both states read the same file, so their dump lines must be the same, whatever the limit on
  // each state.
  EXPECT_EQ(whole, streamed);
  EXPECT_EQ(records, a.LongCount);
  EXPECT_GT(records, 10000);
}

// A small file gets a small read block; when it grows after it was opened (a recording still
// being written), the rest is read as well.
TEST(CaptureLoader, FileThatGrowsAfterOpeningIsReadWhole) {
  const Bytes unit = Capture({FrameChunk::Long().bytes()});
  // Longer than what is read ahead to tell the format, shorter than a whole block.
  Bytes start;
  while (start.size() < 2 * kFormatProbeBytes) start.insert(start.end(), unit.begin(), unit.end());
  ASSERT_LT(start.size(), kCaptureReadBlock);
  const auto path = testing::WriteTempFile("growing.kss", start);
  SharedState state(0);
  StartBatch(state);
  CaptureFileLoad load(state, path, {});
  // TotalBytes reflects the size when the file was opened, before the append below.
  ASSERT_EQ(load.TotalBytes(), start.size());

  Bytes more;
  while (more.size() < 2 * kCaptureReadBlock) more.insert(more.end(), unit.begin(), unit.end());
  {
    // Appended and closed before any Step, so the bytes are on disk when the load reads past its
    // first size.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(more.data(), 1, more.size(), file), more.size());
    std::fclose(file);
  }
  while (load.Step()) {
  }
  const LoadOutcome outcome = load.Finish();
  EXPECT_TRUE(outcome.ok());
  // All bytes are read, including those appended after opening; each unit holds one long frame, so
  // LongCount is total bytes over unit size.
  EXPECT_EQ(outcome.bytesRead, start.size() + more.size());
  EXPECT_EQ(state.LongCount, static_cast<int>((start.size() + more.size()) / unit.size()));
}

TEST(CaptureLoader, MissingFileIsReportedAndNotCreated) {
  SharedState state;
  const std::string path =
      (std::filesystem::temp_directory_path() / "quorvane-no-such-capture.kss").string();
  // Removed first so the path surely does not exist, and the check below shows the loader did not
  // create it.
  std::filesystem::remove(path);
  const LoadOutcome outcome = testing::LoadWholeFile(state, path, {});
  EXPECT_EQ(outcome.status, LoadStatus::Unreadable);
  EXPECT_FALSE(std::filesystem::exists(path));
  const std::string message = DescribeLoadFailure(outcome);
  EXPECT_NE(message.find(path), std::string::npos);
  // The message carries the path and the system's error text.
  EXPECT_NE(message.find("No such file or directory"), std::string::npos);
}

TEST(CaptureLoader, DirectoryIsUnreadable) {
  SharedState state;
  const LoadOutcome outcome =
      testing::LoadWholeFile(state, std::filesystem::temp_directory_path().string(), {});
  EXPECT_EQ(outcome.status, LoadStatus::Unreadable);
  // A directory opens but cannot be read as a capture; the message gives the system's reason.
  EXPECT_NE(DescribeLoadFailure(outcome).find("Is a directory"), std::string::npos);
}

TEST(CaptureLoader, DescribesAFullTable) {
  // The outcome is built by hand, so only the wording of DescribeLoadFailure is tested here.
  LoadOutcome outcome;
  outcome.status = LoadStatus::ShortTableFull;
  outcome.path = "/passes/a.kss";
  const std::string message = DescribeLoadFailure(outcome);
  EXPECT_NE(message.find("/passes/a.kss"), std::string::npos);
  EXPECT_NE(message.find("short-frame record table is full"), std::string::npos);
}

}  // namespace
}  // namespace quorvane
