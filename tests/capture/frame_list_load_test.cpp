// SatNOGS exports and hex frame lists load as the capture with text time tags that holds the
// same frames would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <thread>
#include <tuple>

#include "capture/capture_loader.h"
#include "formats/csv_table.h"
#include "support/frame_builder.h"
#include "support/frame_lists.h"
#include "support/whole_file_load.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::Capture;
using testing::FrameChunk;
using testing::FrameHex;
using testing::SatnogsLine;
using testing::TextTimeTag;
using testing::WriteTempFile;

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A file name of the running test's own, since cases of a table run side by side.
std::string OwnFileName(std::string_view ending) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '-');
  return name + std::string(ending);
}

struct Loaded {
  LoadOutcome outcome;
  std::vector<std::string> dump;
  std::string csv;
  std::string lastRxTime;
  std::vector<std::string> recordTimes;
};

Loaded LoadFile(const std::string& path, InputFormat format = InputFormat::Auto,
                int capacity = 1000, std::string rxTimeBefore = "") {
  SharedState state(capacity);
  StartBatch(state);
  state.LastRxTime = rxTimeBefore;
  Loaded loaded;
  LoaderHooks hooks;
  hooks.onDumpLine = [&](std::string_view line) { loaded.dump.emplace_back(line); };
  hooks.onRecord = [&](FrameKind, int, const TelemetryRecord& record) {
    loaded.recordTimes.push_back(record.RxTime);
  };
  loaded.outcome = testing::LoadWholeFile(state, path, hooks, format);
  loaded.csv = BuildCsvTable(state, '.');
  loaded.lastRxTime = state.LastRxTime;
  return loaded;
}

TEST(SatnogsExport, LoadsAsTheCaptureOfTheSameFrames) {
  const auto fixture = testing::SmallSatnogsExport();
  const Loaded fromExport =
      LoadFile(WriteTempFile("small-export.csv", BytesOf(fixture.exportText)));
  const Loaded fromCapture = LoadFile(WriteTempFile("small-export.kss", fixture.capture));

  ASSERT_TRUE(fromExport.outcome.ok()) << fromExport.outcome.reason;
  EXPECT_EQ(fromExport.dump, fromCapture.dump);
  EXPECT_EQ(fromExport.csv, fromCapture.csv);
  EXPECT_EQ(fromExport.recordTimes, fromCapture.recordTimes);
  EXPECT_EQ(fromExport.recordTimes,
            (std::vector<std::string>{"2026-11-02 06:14:09", "2026-11-02 06:14:10",
                                      "2026-11-02 06:14:10", "2026-11-02 06:14:12"}));
  const LoadCounters& counters = fromExport.outcome.counters;
  EXPECT_EQ(counters.chunks, fromCapture.outcome.counters.chunks);
  EXPECT_EQ(counters.timeTags, fromCapture.outcome.counters.timeTags);
  EXPECT_EQ(counters.shortFrames, 1);
  EXPECT_EQ(counters.longFrames, 3);
  EXPECT_EQ(counters.duplicateFrames, 1);
  EXPECT_EQ(counters.unreadableLines, 1);
  EXPECT_EQ(counters.firstUnreadableLine, 5);
  EXPECT_EQ(DescribeLoadNotes(counters), "1 duplicate frame, 1 unreadable line (first: line 5)");
  EXPECT_EQ(DescribeLoadNotes(fromCapture.outcome.counters), "");
}

TEST(HexList, LoadsInFileOrderAndKeepsTheReceptionTime) {
  const Bytes a = FrameChunk::Long().Set(28, {1}).bytes();
  const Bytes b = FrameChunk::Short().Set(28, {3}).bytes();
  const std::string list = "frames of pass 3\n" + FrameHex(a, true) + "  \n\nnot a frame\n" +
                           FrameHex(b) + "\n" + FrameHex(a);
  const Loaded fromList = LoadFile(WriteTempFile("list.txt", BytesOf(list)), InputFormat::Auto,
                                   1000, "2026-01-01 00:00:00");
  const Loaded fromCapture = LoadFile(WriteTempFile("list.kss", Capture({a, b, a})),
                                      InputFormat::Auto, 1000, "2026-01-01 00:00:00");
  ASSERT_TRUE(fromList.outcome.ok());
  EXPECT_EQ(fromList.dump, fromCapture.dump);
  EXPECT_EQ(fromList.csv, fromCapture.csv);
  EXPECT_EQ(fromList.lastRxTime, "2026-01-01 00:00:00");
  EXPECT_EQ(fromList.outcome.counters.timeTags, 0);
  EXPECT_EQ(fromList.outcome.counters.duplicateFrames, 0) << "only exports drop repeated frames";
  EXPECT_EQ(DescribeLoadNotes(fromList.outcome.counters), "1 unreadable line (first: line 4)");
}

// Every line end ends a line: LF, CR LF and CR alike, also mixed in one file or as a CR left
// inside a line. Lines are numbered as an editor shows them (CR LF is one line end).
struct LineEndCase {
  const char* name;
  // The separators after the first, second and third line.
  std::array<const char*, 3> ends;
  // A line inserted after the second line, with its own end: what is left over after a CR.
  const char* leftover;
  long long unreadable;
  long long firstUnreadable;
};

class LineEndTest : public ::testing::TestWithParam<std::tuple<FrameListForm, LineEndCase>> {};

// Three frames, newest first, in the form asked for.
std::vector<std::string> ThreeFrameLines(FrameListForm form) {
  const std::array<Bytes, 3> frames = {FrameChunk::Long().Set(28, {3}).bytes(),
                                       FrameChunk::Short().Set(28, {2}).bytes(),
                                       FrameChunk::Long().Set(28, {1}).bytes()};
  const std::array<const char*, 3> times = {"2026-11-02 06:14:12", "2026-11-02 06:14:11",
                                            "2026-11-02 06:14:10"};
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    lines.push_back(form == FrameListForm::Satnogs ? SatnogsLine(times[i], frames[i], "||St")
                                                   : FrameHex(frames[i]));
  }
  return lines;
}

TEST_P(LineEndTest, EveryLineEndEndsALine) {
  const auto& [form, c] = GetParam();
  const std::vector<std::string> lines = ThreeFrameLines(form);
  std::string text = lines[0] + c.ends[0] + lines[1] + c.ends[1];
  text += c.leftover;
  text += lines[2] + c.ends[2];
  std::string plain;
  for (const std::string& line : lines) plain += line + "\n";
  const InputFormat format =
      form == FrameListForm::Satnogs ? InputFormat::Satnogs : InputFormat::Hex;

  const Loaded loaded = LoadFile(WriteTempFile(OwnFileName(".txt"), BytesOf(text)));
  const Loaded expected = LoadFile(WriteTempFile(OwnFileName("-lf.txt"), BytesOf(plain)));
  ASSERT_TRUE(loaded.outcome.ok()) << loaded.outcome.reason;
  EXPECT_EQ(loaded.outcome.counters.framesDumped, 3);
  EXPECT_EQ(loaded.dump, expected.dump);
  EXPECT_EQ(loaded.recordTimes, expected.recordTimes);
  EXPECT_EQ(loaded.outcome.counters.unreadableLines, c.unreadable);
  EXPECT_EQ(loaded.outcome.counters.firstUnreadableLine, c.firstUnreadable);
  // The format, when given, reads the same.
  const Loaded forced = LoadFile(WriteTempFile(OwnFileName(".txt"), BytesOf(text)), format);
  EXPECT_EQ(forced.dump, expected.dump);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LineEndTest,
    ::testing::Combine(
        ::testing::Values(FrameListForm::Satnogs, FrameListForm::Hex),
        ::testing::Values(LineEndCase{"Lf", {"\n", "\n", "\n"}, "", 0, 0},
                          LineEndCase{"CrLf", {"\r\n", "\r\n", "\r\n"}, "", 0, 0},
                          LineEndCase{"Cr", {"\r", "\r", "\r"}, "", 0, 0},
                          LineEndCase{"CrWithoutLastEnd", {"\r", "\r", ""}, "", 0, 0},
                          LineEndCase{"StrayCr", {"\n", "\r", "\n"}, "", 0, 0},
                          LineEndCase{"Mixed", {"\r", "\r\n", "\n"}, "\n\r\r\n", 0, 0},
                          LineEndCase{"LeftoverAfterCr", {"\n", "\n", "\n"}, "junk|\r", 1, 3},
                          LineEndCase{"LeftoverAfterStrayCr",
                                      {"\r\n", "\r", "\r\n"},
                                      "2026-11-02 06:14:11|86A|\r\n",
                                      1,
                                      3})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) == FrameListForm::Satnogs ? "Export" : "HexList") +
             std::get<1>(info.param).name;
    });

struct ForcedCase {
  const char* name;
  InputFormat format;
  long long framesDumped;
  long long unreadableLines;
};

class ForcedFormatTest : public ::testing::TestWithParam<ForcedCase> {};

// The export read in a format the caller insists on: no line reads as a hex frame, and the
// text holds no C0 to end a KISS chunk.
TEST_P(ForcedFormatTest, OverridesTheContent) {
  const auto fixture = testing::SmallSatnogsExport();
  const Loaded loaded =
      LoadFile(WriteTempFile(OwnFileName(".csv"), BytesOf(fixture.exportText)), GetParam().format);
  EXPECT_TRUE(loaded.outcome.ok());
  EXPECT_EQ(loaded.outcome.counters.framesDumped, GetParam().framesDumped);
  EXPECT_EQ(loaded.outcome.counters.unreadableLines, GetParam().unreadableLines);
}

INSTANTIATE_TEST_SUITE_P(Formats, ForcedFormatTest,
                         ::testing::Values(ForcedCase{"Satnogs", InputFormat::Satnogs, 4, 1},
                                           ForcedCase{"Hex", InputFormat::Hex, 0, 6},
                                           ForcedCase{"Kiss", InputFormat::Kiss, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// An export of several megabytes, newest first: it spans several read blocks and several slices
// of sorted lines.
std::string LargeExport(int frames) {
  std::string text;
  for (int i = frames - 1; i >= 0; --i) {
    const Bytes frame = FrameChunk::Long().SetU32(28, static_cast<std::uint32_t>(i)).bytes();
    char time[32];
    std::snprintf(time, sizeof time, "2026-11-%02d %02d:%02d:%02d", 1 + i / 86400, i / 3600 % 24,
                  i / 60 % 60, i % 60);
    text += SatnogsLine(time, frame, "||Station_7-JO62\n");
  }
  return text;
}

TEST(SatnogsExport, LargeExportLoadsOldestFirstInSlices) {
  constexpr int kFrames = 9000;
  const auto path = WriteTempFile("large-export.csv", BytesOf(LargeExport(kFrames)));
  SharedState state(0);
  StartBatch(state);
  std::vector<std::string> times;
  LoaderHooks hooks;
  hooks.onRecord = [&](FrameKind, int, const TelemetryRecord& r) { times.push_back(r.RxTime); };
  CaptureFileLoad load(state, path, hooks);
  ASSERT_EQ(load.Format(), InputFormat::Satnogs);
  ASSERT_TRUE(load.TotalBytes());
  int steps = 0;
  std::uint64_t progress = 0;
  while (load.Step()) {
    ++steps;
    EXPECT_GE(load.BytesRead(), progress);
    progress = load.BytesRead();
  }
  EXPECT_EQ(load.BytesRead(), *load.TotalBytes());
  const LoadOutcome outcome = load.Finish();
  ASSERT_TRUE(outcome.ok()) << outcome.reason;
  EXPECT_GT(steps, 4);
  ASSERT_EQ(times.size(), static_cast<std::size_t>(kFrames));
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_EQ(times.front(), "2026-11-01 00:00:00");
  EXPECT_EQ(state.LongCount, kFrames);
}

// Progress is told in the export's own size, though the export is read twice.
TEST(SatnogsExport, ProgressCountsTheFilesOwnSize) {
  const std::string text = LargeExport(9000);
  const auto path = WriteTempFile("progress-export.csv", BytesOf(text));
  SharedState state(0);
  StartBatch(state);
  CaptureFileLoad load(state, path, {});
  ASSERT_EQ(load.Format(), InputFormat::Satnogs);
  ASSERT_EQ(load.TotalBytes(), std::optional<std::uint64_t>(text.size()));
  std::uint64_t most = 0;
  while (load.Step()) {
    ASSERT_LE(load.BytesRead(), text.size());
    most = std::max(most, load.BytesRead());
  }
  EXPECT_GT(most, text.size() / 2) << "the second pass is counted too";
  EXPECT_EQ(load.BytesRead(), text.size());
  EXPECT_TRUE(load.Finish().ok());
}

TEST(SatnogsExport, FullTableEndsTheLoadAtTheFrameThatDoesNotFit) {
  const Loaded loaded =
      LoadFile(WriteTempFile("full.csv", BytesOf(LargeExport(5))), InputFormat::Auto, 2);
  EXPECT_EQ(loaded.outcome.status, LoadStatus::LongTableFull);
  EXPECT_EQ(loaded.dump.size(), 3u);
  EXPECT_EQ(loaded.recordTimes,
            (std::vector<std::string>{"2026-11-01 00:00:00", "2026-11-01 00:00:01"}));
}

TEST(SatnogsExport, CancelInTheSecondPassKeepsWhatWasLoaded) {
  const auto path = WriteTempFile("cancel.csv", BytesOf(LargeExport(9000)));
  SharedState state(0);
  StartBatch(state);
  CaptureFileLoad load(state, path, {});
  // The first pass alone loads nothing: every line waits for the sort.
  while (load.BytesRead() < *load.TotalBytes() / 2) ASSERT_TRUE(load.Step());
  EXPECT_EQ(RecordCount(state, FrameKind::Long), 0);
  ASSERT_TRUE(load.Step());
  load.Cancel();
  EXPECT_FALSE(load.Step());
  const LoadOutcome outcome = load.Finish();
  EXPECT_EQ(outcome.status, LoadStatus::Cancelled);
  EXPECT_GT(RecordCount(state, FrameKind::Long), 0);
  EXPECT_LT(RecordCount(state, FrameKind::Long), 9000);
}

// Exports in any order of lines load oldest first, frames of the same second in file order, as
// the capture of the same frames sorted that way would: one export, one saved oldest first,
// several joined (a run each), lines out of order (far more runs than are merged at once), and
// seconds of more frames than a second's group holds.
struct OrderCase {
  const char* name;
  int frames;
  // The second of each frame line, by its place in the file.
  int (*second)(int line, int frames);
};

class ExportOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ExportOrderTest, LoadsOldestFirstAndStable) {
  const OrderCase& c = GetParam();
  struct Line {
    int second;
    Bytes frame;
  };
  std::vector<Line> lines;
  std::string text;
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < c.frames; ++i) {
    Line line{c.second(i, c.frames),
              FrameChunk::Long().SetU32(28, static_cast<std::uint32_t>(i)).bytes()};
    char time[32];
    std::snprintf(time, sizeof time, "2026-11-02 %02d:%02d:%02d", line.second / 3600 % 24,
                  line.second / 60 % 60, line.second % 60);
    text += SatnogsLine(time, line.frame, "||St") + ends[i % 3];
    lines.push_back(std::move(line));
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.second < b.second; });
  Bytes capture;
  for (const Line& line : lines) {
    char time[32];
    std::snprintf(time, sizeof time, "2026-11-02 %02d:%02d:%02d", line.second / 3600 % 24,
                  line.second / 60 % 60, line.second % 60);
    const Bytes piece = Capture({TextTimeTag(time), line.frame});
    capture.insert(capture.end(), piece.begin(), piece.end());
  }

  const Loaded fromExport =
      LoadFile(WriteTempFile(OwnFileName(".csv"), BytesOf(text)), InputFormat::Auto, 0);
  const Loaded fromCapture =
      LoadFile(WriteTempFile(OwnFileName(".kss"), capture), InputFormat::Auto, 0);
  ASSERT_TRUE(fromExport.outcome.ok()) << fromExport.outcome.reason;
  EXPECT_EQ(fromExport.outcome.counters.framesDumped, c.frames);
  EXPECT_EQ(fromExport.outcome.counters.duplicateFrames, 0);
  EXPECT_EQ(fromExport.outcome.counters.unreadableLines, 0);
  EXPECT_TRUE(fromExport.dump == fromCapture.dump);
  EXPECT_EQ(fromExport.recordTimes, fromCapture.recordTimes);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ExportOrderTest,
    ::testing::Values(
        // Three frames a second, newest second first.
        OrderCase{"NewestFirst", 3000, [](int i, int n) { return (n - i) / 3; }},
        OrderCase{"OldestFirst", 3000, [](int i, int) { return i / 3; }},
        // Four exports of overlapping passes, each newest first.
        OrderCase{"ExportsJoined", 4000,
                  [](int i, int) { return 7 * (i / 1000) + (1000 - i % 1000) / 2; }},
        // Runs of one to four lines in turn up and down: about 1000 runs.
        OrderCase{"OutOfOrder", 3000, [](int i, int) { return (i * 7919) % 1009; }},
        // Runs of about two lines: more runs than the loader holds in memory.
        OrderCase{"ManyShortRuns", 20000, [](int i, int) { return (i * 7919) % 1009; }},
        // Seconds of 1500 frames, and one of 3000 at the start, newest first.
        OrderCase{"CrowdedSeconds", 7500,
                  [](int i, int n) { return i < 3000 ? 9 : (n - i) / 1500; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Stations hear a frame within seconds of each other; the same bytes sent again minutes later
// are a frame of their own. A repeat counts as seen at its own time.
struct RepeatCase {
  const char* name;
  std::vector<int> seconds;  // of one frame's lines, newest first
  long long loaded;
  long long duplicates;
};

class RepeatedFrameTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatedFrameTest, DuplicatesAreFramesOfTheLastMinute) {
  const Bytes frame = FrameChunk::Long().Set(28, {5}).bytes();
  const Bytes other = FrameChunk::Long().Set(28, {6}).bytes();
  std::string text;
  for (const int second : GetParam().seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "2026-11-02 06:%02d:%02d", second / 60, second % 60);
    text += SatnogsLine(time, frame, "||St") + "\n" + SatnogsLine(time, other, "||St") + "\n";
  }
  const Loaded loaded = LoadFile(WriteTempFile(OwnFileName(".csv"), BytesOf(text)));
  EXPECT_EQ(loaded.outcome.counters.framesDumped, 2 * GetParam().loaded);
  EXPECT_EQ(loaded.outcome.counters.duplicateFrames, 2 * GetParam().duplicates);
}

INSTANTIATE_TEST_SUITE_P(Repeats, RepeatedFrameTest,
                         ::testing::Values(RepeatCase{"SameSecond", {10, 10}, 1, 1},
                                           RepeatCase{"WithinAMinute", {70, 10}, 1, 1},
                                           RepeatCase{"MinutesApart", {400, 10}, 2, 0},
                                           RepeatCase{"ChainOfRepeats", {150, 100, 50, 0}, 1, 3},
                                           RepeatCase{"SentAgainLater", {900, 890, 10, 5}, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A named pipe that a thread of its own fills with `text`, as a program piping its output would.
class FilledFifo {
 public:
  FilledFifo(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {
    std::filesystem::remove(path_);
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (!made_) return;
    writer_ = std::thread([this] {
      std::FILE* out = std::fopen(path_.c_str(), "wb");
      if (!out) return;
      std::fwrite(text_.data(), 1, text_.size(), out);
      std::fclose(out);
    });
  }
  ~FilledFifo() {
    if (writer_.joinable()) writer_.join();
    std::filesystem::remove(path_);
  }
  bool made() const { return made_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string text_;
  bool made_ = false;
  std::thread writer_;
};

// A pipe is read once; the export's second pass reads a copy the loader keeps.
TEST(SatnogsExport, LoadsFromAPipe) {
  const std::string text = LargeExport(9000);
  const std::string path = WriteTempFile(OwnFileName(".csv"), BytesOf(text));
  const FilledFifo fifo(path + ".fifo", text);
  ASSERT_TRUE(fifo.made());
  const Loaded fromPipe = LoadFile(fifo.path(), InputFormat::Auto, 0);
  const Loaded fromFile = LoadFile(path, InputFormat::Auto, 0);
  ASSERT_TRUE(fromPipe.outcome.ok()) << fromPipe.outcome.reason;
  EXPECT_EQ(fromPipe.outcome.counters.framesDumped, 9000);
  EXPECT_TRUE(fromPipe.dump == fromFile.dump);
  EXPECT_EQ(fromPipe.recordTimes, fromFile.recordTimes);
}

TEST(SatnogsExport, FromAPipeWithoutRoomForItsCopyFailsAndSaysWhy) {
  // Smaller than a pipe holds: the writer is done before the loader gives up.
  const FilledFifo fifo(WriteTempFile(OwnFileName(".fifo"), {}),
                        testing::SmallSatnogsExport().exportText);
  ASSERT_TRUE(fifo.made());
  const char* const tmpdir = std::getenv("TMPDIR");
  const std::string before = tmpdir ? tmpdir : "";
  ::setenv("TMPDIR", (fifo.path() + ".missing").c_str(), 1);
  const Loaded loaded = LoadFile(fifo.path());
  if (tmpdir) {
    ::setenv("TMPDIR", before.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(loaded.outcome.status, LoadStatus::Unreadable);
  EXPECT_EQ(DescribeLoadFailure(loaded.outcome),
            "Cannot read the capture file \"" + fifo.path() +
                "\": no scratch file for a copy of the export read from a pipe: No such file or "
                "directory. Loading stopped; what was loaded before is kept.");
}

TEST(FrameList, OverlongLineIsSkippedAndTheNextOneRead) {
  const Bytes frame = FrameChunk::Short().bytes();
  std::string text = FrameHex(frame) + "\n" + std::string(kMaxFrameLineBytes + 2, 'A') + "\n" +
                     FrameHex(frame) + "\r\n";
  const Loaded loaded = LoadFile(WriteTempFile("overlong.txt", BytesOf(text)));
  EXPECT_EQ(loaded.outcome.counters.shortFrames, 2);
  EXPECT_EQ(loaded.outcome.counters.unreadableLines, 1);
  EXPECT_EQ(loaded.outcome.counters.firstUnreadableLine, 2);
}

TEST(FrameList, FrameLongerThanACapturePieceIsCountedAsOversized) {
  const std::string text = "0011\n" + std::string(2 * kMaxPieceBytes, 'B') + "\n";
  const Loaded loaded = LoadFile(WriteTempFile("oversized.txt", BytesOf(text)));
  EXPECT_EQ(loaded.outcome.counters.framesDumped, 1);
  EXPECT_EQ(loaded.outcome.counters.oversizedChunks, 1);
}

struct NotesCase {
  long long duplicates;
  long long unreadable;
  long long firstUnreadable;
  const char* expected;
};

class LoadNotesTest : public ::testing::TestWithParam<NotesCase> {};

TEST_P(LoadNotesTest, WordsWhatWasLeftOut) {
  LoadCounters counters;
  counters.duplicateFrames = GetParam().duplicates;
  counters.unreadableLines = GetParam().unreadable;
  counters.firstUnreadableLine = GetParam().firstUnreadable;
  EXPECT_EQ(DescribeLoadNotes(counters), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, LoadNotesTest,
    ::testing::Values(NotesCase{0, 0, 0, ""}, NotesCase{1, 0, 0, "1 duplicate frame"},
                      NotesCase{2, 1, 7, "2 duplicate frames, 1 unreadable line (first: line 7)"},
                      NotesCase{0, 3, 12, "3 unreadable lines (first: line 12)"}),
    [](const auto& info) {
      return "Duplicates" + std::to_string(info.param.duplicates) + "Unreadable" +
             std::to_string(info.param.unreadable);
    });

}  // namespace
}  // namespace quorvane
