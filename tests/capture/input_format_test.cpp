/*
 * Checks how DetectInputFormat tells KISS, SatNOGS export and hex-list captures apart from the
 * first bytes of a file, and how format names are parsed. It also checks that every bundled KISS
 * capture is still detected as KISS, both by calling the detector directly and through
 * CaptureFileLoad. The second argument of DetectInputFormat says whether the probe holds the whole
 * file. The table cases pass true. A separate test shows that the same bytes, passed as a cut-off
 * probe, give another answer. When the text gives no readable evidence, the expected result is
 * Kiss.
 */
#include "capture/input_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "capture/capture_loader.h"
#include "support/frame_builder.h"

namespace quorvane {
namespace {

using testing::Bytes;

// Copies every byte of the view, so embedded NULs are kept as long as the view's length counts
// them.
Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The name becomes the test's suffix through the lambda at the end of the instantiation; head is
// the probe and expected is the format it must give.
struct DetectCase {
  const char* name;
  std::string_view head;
  InputFormat expected;
};

class DetectTest : public ::testing::TestWithParam<DetectCase> {};

// Each case is judged as a whole file, so a last line with no line end still counts as evidence.
TEST_P(DetectTest, ToldApartByContent) {
  EXPECT_EQ(DetectInputFormat(BytesOf(GetParam().head), true), GetParam().expected);
}

// Cases holding NULs or high bytes give std::string_view an explicit length, since a plain literal
// would stop at the first NUL; for example, KissFrame is 5 bytes long. The expected results show
// the rules. Blank lines, and one or two header lines before data, are passed over. An empty or
// header-only probe falls back to Kiss. A malformed first data line makes the probe Kiss even when
// the next line is valid. A C0 after hex lines makes it Kiss. A UTF-16 export is not read as
// SatNOGS.
INSTANTIATE_TEST_SUITE_P(
    Files, DetectTest,
    ::testing::Values(
        DetectCase{"SatnogsLine", "2026-11-02 06:14:09|86A4||Station_7-JO62\n",
                   InputFormat::Satnogs},
        DetectCase{"SatnogsAfterBlankLinesCrLf", "\r\n  \r\n2026-11-02 06:14:09|86A4\r\n",
                   InputFormat::Satnogs},
        DetectCase{"SatnogsAfterHeader", "timestamp|frame|station\n2026-11-02 06:14:09|86A4\n",
                   InputFormat::Satnogs},
        DetectCase{"SatnogsWithoutLineEnd", "2026-11-02 06:14:09|86A4", InputFormat::Satnogs},
        DetectCase{"HexPacked", "86A4406040\n", InputFormat::Hex},
        DetectCase{"HexWithBlanksAfterHeader", "frames\n\n86 A4 40\n", InputFormat::Hex},
        DetectCase{"Empty", "", InputFormat::Kiss},
        DetectCase{"BlankLinesOnly", "\n \r\n", InputFormat::Kiss},
        DetectCase{"HeaderOnly", "timestamp|frame\n", InputFormat::Kiss},
        DetectCase{"TwoHeaders", "frames\nof pass 3\n86A4\n", InputFormat::Hex},
        DetectCase{"ExportAfterTwoHeaders",
                   "SatNOGS DB export\ntimestamp|frame|observer\n2026-11-02 06:14:09|86A4\n",
                   InputFormat::Satnogs},
        DetectCase{"ExportWithCrLineEnds", "2026-11-02 06:14:09|86A4|\r2026-11-02 06:14:08|86A4|\r",
                   InputFormat::Satnogs},
        DetectCase{"HexListWithCrLineEnds", "frames\r86A4\r4060\r", InputFormat::Hex},
        DetectCase{"ExportWithAStrayCr", "2026-11-02 06:14:09|86A4|\r2026-11-02 06:14:08|86A4|\n",
                   InputFormat::Satnogs},
        DetectCase{"MostLinesUnreadable", "CAFE\nthese are notes\nof pass 3\n", InputFormat::Kiss},
        DetectCase{
            "KissStartingWithAHexLine",
            std::string_view("CAFE\n\xC0\x00\x86\xA4\x40\x40\x40\x40\x60\x03\xF0\x01\xC0", 18),
            InputFormat::Kiss},
        DetectCase{"KissStartingWithHexLines",
                   std::string_view("CAFE\r\nBEEF\r\n\xC0\x00\x86\xA4\x40\x60\xC0", 19),
                   InputFormat::Kiss},
        DetectCase{"ExportWithALatin1Station",
                   "2026-11-02 06:14:09|86A4||Station_\xC0\r\n2026-11-02 06:14:08|86A4||\xC0\r\n",
                   InputFormat::Satnogs},
        DetectCase{"Utf16Export",
                   std::string_view("\xFF\xFE"
                                    "2\0000\0002\0006\000-\0001\0001\000-\0000\0002\000 \0000\000"
                                    "6\000:\0001\0004\000:\0000\0009\000|\0008\0006\000A\0004\000"
                                    "\n\000",
                                    52),
                   InputFormat::Kiss},
        DetectCase{"BadFirstLine", "2026-11-02 06:14:09|86A\n2026-11-02 06:14:09|86A4\n",
                   InputFormat::Kiss},
        DetectCase{"KissFrame", std::string_view("\xC0\x00\x41\x42\xC0", 5), InputFormat::Kiss},
        DetectCase{"KissFrameOfHexLetters",
                   std::string_view("\xC0\x00"
                                    "CAFE\n\xC0",
                                    8),
                   InputFormat::Kiss},
        DetectCase{"BinaryWithoutFend", std::string_view("\x00\x01\x02\n", 4), InputFormat::Kiss}),
    [](const auto& info) { return std::string(info.param.name); });

// With the flag false, the single line has no line end and may be cut off, so it is not judged and
// nothing is left to classify; the same bytes as a whole file read as Hex.
TEST(Detect, ALineCutByTheEndOfTheProbeIsNotJudged) {
  const Bytes head = BytesOf("86A4406040");
  EXPECT_EQ(DetectInputFormat(head, false), InputFormat::Kiss);
  EXPECT_EQ(DetectInputFormat(head, true), InputFormat::Hex);
}

// Names are matched exactly, so capitals give std::nullopt rather than Kiss.
TEST(Detect, FormatNames) {
  EXPECT_EQ(InputFormatFromName("auto"), InputFormat::Auto);
  EXPECT_EQ(InputFormatFromName("kiss"), InputFormat::Kiss);
  EXPECT_EQ(InputFormatFromName("satnogs"), InputFormat::Satnogs);
  EXPECT_EQ(InputFormatFromName("hex"), InputFormat::Hex);
  EXPECT_EQ(InputFormatFromName("KISS"), std::nullopt);
}

// Every capture this project has, its own and other satellites', still reads as a KISS capture
// when the format is left to the content.
std::vector<std::filesystem::path> KnownCaptures() {
  std::vector<std::filesystem::path> files;
  // Either folder may be absent and is then skipped, which also keeps directory_iterator from
  // throwing on a missing path.
  for (const char* dir : {QUORVANE_CAPTURES_DIR, QUORVANE_EXAMPLES_DIR}) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      // The folders hold notes and a SatNOGS sample beside the captures.
      const auto extension = entry.path().extension();
      // Only regular files with the .kss or .kiss extension are taken.
      if (entry.is_regular_file() && (extension == ".kss" || extension == ".kiss")) {
        files.push_back(entry.path());
      }
    }
  }
  return files;
}

TEST(Detect, EveryKnownCaptureIsReadAsKiss) {
  const auto files = KnownCaptures();
  // Stops the test if neither folder gave a file, so a missing sample folder cannot pass by
  // checking nothing.
  ASSERT_FALSE(files.empty()) << "the sample pass at least is there";
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    // A file no longer than kFormatProbeBytes is probed whole; a longer file is cut to its first
    // kFormatProbeBytes bytes and flagged as partial.
    const bool whole = bytes.size() <= kFormatProbeBytes;
    const std::span<const std::uint8_t> head(bytes.data(),
                                             std::min(bytes.size(), kFormatProbeBytes));
    EXPECT_EQ(DetectInputFormat(head, whole), InputFormat::Kiss) << path;

    // The loader's own Format() must agree with direct detection of the same file.
    SharedState state;
    CaptureFileLoad load(state, path.string(), {});
    EXPECT_EQ(load.Format(), InputFormat::Kiss) << path;
  }
}

}  // namespace
}  // namespace quorvane
