/*
 * Tests AppendKissFrame, which KISS-escapes a chunk, appends it with a closing C0 to an existing
 * buffer and returns how many bytes it escaped. It also checks that UnescapeKiss from the splitter
 * gives the chunk back. Each case lists the chunk, its exact encoding and the escape count.
 */
#include "capture/kiss_encoder.h"

#include <gtest/gtest.h>

#include "capture/kiss_splitter.h"
#include "support/frame_builder.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::HexBytes;

struct EncodeCase {
  const char* name;
  Bytes chunk;
  Bytes encoded;
  std::size_t escapes;
};

class KissEncoderTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(KissEncoderTest, EscapesAndEndsWithFend) {
  // A buffer that is not empty shows that the encoder appends after what is there rather than
  // overwriting it.
  Bytes out = HexBytes("AA");
  const std::size_t escapes = AppendKissFrame(GetParam().chunk, out);
  Bytes expected = HexBytes("AA");
  expected.insert(expected.end(), GetParam().encoded.begin(), GetParam().encoded.end());
  EXPECT_EQ(out, expected) << "appended after what the buffer held";
  EXPECT_EQ(escapes, GetParam().escapes);
}

TEST_P(KissEncoderTest, UnescapingGivesTheChunkBack) {
  Bytes out;
  AppendKissFrame(GetParam().chunk, out);
  ASSERT_FALSE(out.empty());
  ASSERT_EQ(out.back(), kFend);
  // The closing C0 is removed before unescaping, because the splitter's pieces never include it.
  out.pop_back();
  Bytes back;
  UnescapeKiss(out, back);
  EXPECT_EQ(back, GetParam().chunk);
}

// DC and DD pass through unless escaped. Only C0 becomes DB DC and DB becomes DB DD, so
// EscapeLookalikes counts 3 escapes for its five bytes.
INSTANTIATE_TEST_SUITE_P(
    Chunks, KissEncoderTest,
    ::testing::Values(EncodeCase{"Empty", {}, HexBytes("C0"), 0},
                      EncodeCase{"Plain", HexBytes("00 41 42"), HexBytes("00 41 42 C0"), 0},
                      EncodeCase{"Fend", HexBytes("C0"), HexBytes("DB DC C0"), 1},
                      EncodeCase{"Fesc", HexBytes("DB"), HexBytes("DB DD C0"), 1},
                      EncodeCase{"EscapeLookalikes", HexBytes("DB DC DD C0 DB"),
                                 HexBytes("DB DD DC DD DB DC DB DD C0"), 3},
                      EncodeCase{"AtBothEnds", HexBytes("C0 01 02 C0"),
                                 HexBytes("DB DC 01 02 DB DC C0"), 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
