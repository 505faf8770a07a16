// SatNOGS exports and hex frame lists through the real decoder: the same outputs as from the
// capture of the same frames, and --to-kss copies that load as the original did.
#include "cli_fixtures.h"
#include "cli_harness.h"
#include "support/frame_lists.h"

namespace quorvane::testing {
namespace {

// Copies each character of the text as one byte, with no change of encoding.
Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The three outputs of one run, read back.
struct Outputs {
  // The exit code and standard streams of the decoder run.
  CliRun run;
  std::string csv;
  std::string dump;
  std::string report;
};

class FrameListCliTest : public CliTest {
 protected:
  // Every call writes to the same three output paths with record 2, so each call overwrites the
  // last one's files. The returned strings are copies read right after the run. Extra options go
  // before the input path, which always comes last.
  Outputs Decode(const std::string& input, std::vector<std::string> extra = {}) {
    Outputs outputs;
    std::vector<std::string> arguments = {
        "--csv",    PathOf("out.csv"), "--dump",   PathOf("out.dump"),
        "--report", PathOf("out.tlm"), "--record", "2"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(input);
    outputs.run = RunDecoder(arguments);
    outputs.csv = Read("out.csv");
    outputs.dump = Read("out.dump");
    outputs.report = Read("out.tlm");
    return outputs;
  }
};

void ExpectSameOutputs(const Outputs& a, const Outputs& b) {
  EXPECT_EQ(a.csv, b.csv);
  EXPECT_EQ(a.dump, b.dump);
  EXPECT_EQ(a.report, b.report);
}

TEST_F(FrameListCliTest, ExportGivesTheOutputsOfTheCaptureOfItsFrames) {
  const auto fixture = SmallSatnogsExport();
  const std::string exportPath = WriteCapture("frames.csv", BytesOf(fixture.exportText));
  const std::string capturePath = WriteCapture("frames.kss", fixture.capture);

  const Outputs fromExport = Decode(exportPath);
  const Outputs fromCapture = Decode(capturePath);
  ASSERT_EQ(fromExport.run.exitCode, 0) << fromExport.run.err;
  ExpectSameOutputs(fromExport, fromCapture);
  // A header plus three long frames makes four lines.
  EXPECT_EQ(SplitCrLfLines(fromExport.csv).size(), 4u) << "a header and three long frames";
  EXPECT_EQ(SplitCrLfLines(fromExport.report).size(), 94u);
  EXPECT_NE(fromExport.run.err.find(", 1 duplicate frame, 1 unreadable line (first: line 5)\n"),
            std::string::npos)
      << fromExport.run.err;
  EXPECT_EQ(fromCapture.run.err.find("duplicate"), std::string::npos) << fromCapture.run.err;
}

// The three frames are written as hex lines ending in CR LF. The CSV has three lines because only
// a and c are long frames; the short frame b adds no row.
TEST_F(FrameListCliTest, HexListGivesTheOutputsOfTheCaptureOfItsFrames) {
  const Bytes a = LongFrameWithFirmware(4);
  const Bytes b = KnownShortFrame(3);
  const Bytes c = KnownLongFrame();
  const std::string list = FrameHex(a, true) + "\r\n" + FrameHex(b) + "\r\n" + FrameHex(c);
  const Outputs fromList = Decode(WriteCapture("frames.txt", BytesOf(list)));
  const Outputs fromCapture = Decode(WriteCapture("frames.kss", Capture({a, b, c})));
  ASSERT_EQ(fromList.run.exitCode, 0) << fromList.run.err;
  ExpectSameOutputs(fromList, fromCapture);
  EXPECT_EQ(SplitCrLfLines(fromList.csv).size(), 3u);
}

// Forced to hex, all 6 lines of the export are unreadable. With no record at all, --record 2 fails
// ("past the last record") with exit code 1 and an empty dump. --input=satnogs gives the same dump
// as auto-detection, and an unknown format is a usage error with exit code 2.
TEST_F(FrameListCliTest, InputOptionOverridesTheContent) {
  const auto fixture = SmallSatnogsExport();
  const std::string exportPath = WriteCapture("frames.csv", BytesOf(fixture.exportText));
  const Outputs asHex = Decode(exportPath, {"--input", "hex"});
  // Read as hex, no line holds a frame: there is no record for the report to show.
  EXPECT_EQ(asHex.run.exitCode, 1) << asHex.run.err;
  EXPECT_NE(asHex.run.err.find("past the last record"), std::string::npos) << asHex.run.err;
  EXPECT_EQ(asHex.dump, "");
  EXPECT_NE(asHex.run.err.find("6 unreadable lines (first: line 1)"), std::string::npos)
      << asHex.run.err;
  const Outputs asSatnogs = Decode(exportPath, {"--input=satnogs"});
  EXPECT_EQ(asSatnogs.dump, Decode(exportPath).dump);

  const CliRun wrong = RunDecoder({"--input", "csv", exportPath});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("--input takes auto, kiss, satnogs or hex"), std::string::npos);
}

// A file that is not empty but gives no frame at all fails the run, and the summary says why.
struct NoFrameCase {
  const char* name;
  std::string content;
  std::vector<std::string> extra;
  const char* why;
};

class NoFrameCliTest : public FrameListCliTest,
                       public ::testing::WithParamInterface<NoFrameCase> {};

// Each file must fail with exit code 1, and its summary must end with the reason and report 0
// frames dumped. The run is then repeated with --quiet, and, when no format is forced, with a good
// capture loaded ahead of it.
TEST_P(NoFrameCliTest, FailsAndSaysWhy) {
  const NoFrameCase& c = GetParam();
  const std::string input = WriteCapture("input", Bytes(c.content.begin(), c.content.end()));
  std::vector<std::string> arguments = c.extra;
  arguments.insert(arguments.end(), {"--csv", PathOf("out.csv"), input});
  const CliRun run = RunDecoder(arguments);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // The reason is the last item of the summary line, after a comma.
  EXPECT_NE(run.err.find(std::string(", ") + c.why + "\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" 0 frames dumped"), std::string::npos) << run.err;
  // --quiet leaves the summary out, never the reason of the failure.
  std::vector<std::string> quiet = arguments;
  quiet.insert(quiet.begin(), "--quiet");
  const CliRun quietRun = RunDecoder(quiet);
  EXPECT_EQ(quietRun.exitCode, 1) << quietRun.err;
  // Under --quiet the reason still appears, with the file's quoted path in front of it.
  EXPECT_NE(quietRun.err.find("\"" + input + "\": " + c.why + "\n"), std::string::npos)
      << quietRun.err;
  EXPECT_EQ(quietRun.err.find(" frames dumped"), std::string::npos) << quietRun.err;

  // With a capture beside it, the summary names the file (a format given would apply to both).
  if (!c.extra.empty()) return;
  const std::string good = WriteCapture("good.kss", Capture({LongFrameWithFirmware(1)}));
  // The good capture goes in before the failing input, which stays last, so the summary must name
  // which file gave no frame.
  arguments.insert(arguments.end() - 1, good);
  const CliRun batch = RunDecoder(arguments);
  EXPECT_EQ(batch.exitCode, 1) << batch.err;
  EXPECT_NE(batch.err.find(", \"" + input + "\": " + c.why + "\n"), std::string::npos) << batch.err;
}

// Writes a little-endian byte order mark, then each character followed by a zero byte. This is
// only correct for ASCII text: "A" becomes FF FE 41 00.
std::string Utf16Le(std::string_view text) {
  std::string out = "\xFF\xFE";
  for (const char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

// In TimeTagsOnly the length 23 is given because the embedded zero byte would otherwise end the
// literal. The count is C0, 09, 19 characters of text, 00 and C0.
INSTANTIATE_TEST_SUITE_P(
    Files, NoFrameCliTest,
    ::testing::Values(
        NoFrameCase{"Utf16Export",
                    Utf16Le("2026-11-02 06:14:09|86A4406040||Station_7-JO62\r\n"),
                    {},
                    "no frame read: the file is UTF-16 text; frame lists are read as ASCII or "
                    "UTF-8"},
        NoFrameCase{"HeaderLinesOnly",
                    "SatNOGS export\ntimestamp|frame|station\n",
                    {},
                    "no frame read: neither a KISS capture (no frame between C0 bytes) nor a "
                    "frame list (most lines are not frames)"},
        NoFrameCase{"NotesWithAHexLine",
                    "CAFE\nthese are notes\nof pass 3\n",
                    {},
                    "no frame read: neither a KISS capture (no frame between C0 bytes) nor a "
                    "frame list (most lines are not frames)"},
        NoFrameCase{"ExportReadAsKiss",
                    "2026-11-02 06:14:09|86A4406040||Station_7-JO62\n",
                    {"--input", "kiss"},
                    "no frame read: no KISS frame (no frame between C0 bytes)"},
        NoFrameCase{"ExportReadAsHex",
                    "2026-11-02 06:14:09|86A4406040||Station_7-JO62\n",
                    {"--input", "hex"},
                    "no frame read: no line reads as a frame"},
        NoFrameCase{"TimeTagsOnly",
                    std::string("\xC0\x09"
                                "2026-11-02 06:14:09"
                                "\x00\xC0",
                                23),
                    {},
                    "no frame read: the capture holds time tags only"}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero-byte file counts as an empty capture: the run succeeds and reports no missing-frame
// failure, unlike the non-empty files above.
TEST_F(FrameListCliTest, AnEmptyFileIsAnEmptyCapture) {
  const CliRun run = RunDecoder({"--csv", PathOf("out.csv"), WriteCapture("empty.kss", {})});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("no frame"), std::string::npos) << run.err;
}

// Writing the copy to standard output, or copying live reception, are both usage errors with exit
// code 2 that name --to-kss. Neither run may create the copy file.
TEST_F(FrameListCliTest, CopyTakesAFileAndNoLiveReception) {
  const std::string capture = WriteCapture("a.kss", Capture({LongFrameWithFirmware(1)}));
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--to-kss", "-", capture}, {"--tnc", "127.0.0.1:9", "--to-kss", PathOf("copy.kss")}}) {
    const CliRun run = RunDecoder(arguments);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("--to-kss"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(Exists("copy.kss"));
}

// Any input copied with --to-kss loads again, as an ordinary capture, with the same outputs:
// frame lists, a capture with binary time tags (written back as text tags) and the sample pass.
struct CopyCase {
  const char* name;
  // Writes or finds the input; empty when it is not there.
  std::string (*input)(const std::filesystem::path& dir);
};

class CaptureCopyTest : public FrameListCliTest, public ::testing::WithParamInterface<CopyCase> {};

// The copy is written while the input is decoded, then loaded as KISS. Exit code, outputs and the
// summary counts must match the original's. The copy must start with a C0 byte.
TEST_P(CaptureCopyTest, CopyLoadsWithTheSameOutputs) {
  const std::string input = GetParam().input(dir_);
  // The binary-tag capture may be absent from the captures directory. In that case the case is
  // skipped rather than failed.
  if (input.empty()) GTEST_SKIP() << "capture not available";
  const Outputs original = Decode(input, {"--to-kss", PathOf("copy.kss")});
  ASSERT_TRUE(Exists("copy.kss")) << original.run.err;
  const Outputs copy = Decode(PathOf("copy.kss"), {"--input", "kiss"});
  ASSERT_EQ(copy.run.exitCode, original.run.exitCode) << copy.run.err;
  ExpectSameOutputs(original, copy);
  // The summary counts the same chunks, time tags and records; only a frame list has notes.
  const auto counts = [](const std::string& summary) {
    // The summary is kept up to ", time span". If that text is missing, find returns npos and the
    // whole summary is compared.
    return summary.substr(0, summary.find(", time span"));
  };
  EXPECT_EQ(counts(copy.run.err), counts(original.run.err));
  EXPECT_EQ(Read("copy.kss").substr(0, 1), "\xC0");
}

// Writes the export text into the test's own directory and returns its path.
std::string SmallExport(const std::filesystem::path& dir) {
  const std::string text = SmallSatnogsExport().exportText;
  WriteFileBytes(dir / "frames.csv", Bytes(text.begin(), text.end()));
  return (dir / "frames.csv").string();
}

std::string BinaryTimeTags(const std::filesystem::path&) {
  const std::filesystem::path path =
      std::filesystem::path(QUORVANE_CAPTURES_DIR) / "nayif1-binary-timetags-fragment.kss";
  return std::filesystem::exists(path) ? path.string() : "";
}

std::string SamplePass(const std::filesystem::path&) { return QUORVANE_SAMPLE_CAPTURE; }

INSTANTIATE_TEST_SUITE_P(Inputs, CaptureCopyTest,
                         ::testing::Values(CopyCase{"SatnogsExport", SmallExport},
                                           CopyCase{"BinaryTimeTags", BinaryTimeTags},
                                           CopyCase{"SamplePass", SamplePass}),
                         [](const auto& info) { return std::string(info.param.name); });

// The copy target names the second input in three ways: its own path, a path with a "./" step, and
// a symbolic link. Each must be refused with exit code 2, and b.kss must keep its bytes.
TEST_F(FrameListCliTest, CopyNeverOverwritesAnInputOfTheBatch) {
  const Bytes capture = Capture({TextTimeTag("2024-05-14 09:12:05"), LongFrameWithFirmware(1)});
  const std::string first = WriteCapture("a.kss", capture);
  const std::string second = WriteCapture("b.kss", capture);
  std::filesystem::create_symlink(second, PathOf("link.kss"));
  for (const std::string& target : {second, dir_.string() + "/./b.kss", PathOf("link.kss")}) {
    const CliRun run = RunDecoder({"--to-kss", target, first, second});
    EXPECT_EQ(run.exitCode, 2) << target;
    EXPECT_NE(run.err.find("is the same file as the capture"), std::string::npos) << run.err;
    EXPECT_EQ(Read("b.kss"), std::string(capture.begin(), capture.end())) << target;
  }
}

}  // namespace
}  // namespace quorvane::testing
