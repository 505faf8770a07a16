/*
 * Tests KissSplitter, which cuts a byte stream at each C0 and hands every non-empty piece, without
 * the C0, to a callback. An optional second callback and a byte limit report pieces longer than
 * the limit by their length instead of holding them. Streams are fed in blocks of several sizes,
 * so the result must not depend on where one Feed call ends and the next begins. Reset and the
 * one-pass UnescapeKiss are tested as well.
 */
#include "capture/kiss_splitter.h"

#include <gtest/gtest.h>

#include "support/frame_builder.h"

namespace quorvane {
namespace {

using testing::Bytes;
using testing::HexBytes;

// Feeds the stream in consecutive blocks of blockSize bytes, with the last block possibly shorter,
// and copies each delivered piece into the vector.
std::vector<Bytes> Split(const Bytes& stream, std::size_t blockSize) {
  std::vector<Bytes> pieces;
  KissSplitter splitter(
      [&](std::span<const std::uint8_t> p) { pieces.emplace_back(p.begin(), p.end()); });
  for (std::size_t at = 0; at < stream.size(); at += blockSize) {
    const std::size_t n = std::min(blockSize, stream.size() - at);
    splitter.Feed(std::span<const std::uint8_t>(stream.data() + at, n));
  }
  return pieces;
}

struct SplitCase {
  const char* name;
  const char* stream;
  std::vector<const char*> pieces;
};

class KissSplitterTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(KissSplitterTest, TakesEveryPieceEndedByC0InAnyBlockSize) {
  const SplitCase& c = GetParam();
  std::vector<Bytes> expected;
  for (const char* hex : c.pieces) expected.push_back(HexBytes(hex));
  // A block size of 1 breaks the stream at every byte; 1000 holds each test stream in a single
  // Feed call.
  for (std::size_t block : {1u, 2u, 3u, 1000u}) {
    EXPECT_EQ(Split(HexBytes(c.stream), block), expected) << "block size " << block;
  }
}

// Bytes before the first C0 form a piece, bytes after the last C0 are never delivered, and C0 C0
// yields no empty piece.
INSTANTIATE_TEST_SUITE_P(
    Pieces, KissSplitterTest,
    ::testing::Values(SplitCase{"Framed", "C0 00 41 42 C0", {"00 41 42"}},
                      SplitCase{"NoC0", "00 41 42", {}}, SplitCase{"Empty", "", {}},
                      SplitCase{"DoubledC0IsSkipped", "C0 01 C0 C0 02 C0", {"01", "02"}},
                      SplitCase{"BytesAfterLastC0AreLost", "C0 01 C0 02 03", {"01"}},
                      SplitCase{"FirstPieceBeforeAnyC0", "05 06 C0 07", {"05 06"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct OversizeCase {
  const char* name;
  std::size_t pieceLength;  // bytes before the C0 that ends the piece
  // Whether the long piece must reach the piece callback rather than the oversize one.
  bool held;
};

class KissSplitterOversizeTest : public ::testing::TestWithParam<OversizeCase> {};

// The limit counts escaped bytes; a longer piece is reported by its length and never held.
TEST_P(KissSplitterOversizeTest, DropsPiecesPastTheLimitAndGoesOn) {
  const OversizeCase& c = GetParam();
  // The stream is the long piece, a C0, then the one-byte piece 22 with its own C0, which shows
  // that splitting recovers after a drop.
  Bytes stream(c.pieceLength, 0x11);
  stream.push_back(0xC0);
  stream.insert(stream.end(), {0x22, 0xC0});
  // A 1000-byte block spreads the long piece over several Feed calls, while a 1 MiB block gives
  // the whole stream in one call.
  for (std::size_t block : {std::size_t{1000}, std::size_t{1} << 20}) {
    std::vector<Bytes> pieces;
    std::vector<std::size_t> oversized;
    std::size_t mostPending = 0;
    // With a limit of 100, a piece of exactly 100 bytes is delivered and one of 101 bytes is
    // reported.
    KissSplitter splitter(
        [&](std::span<const std::uint8_t> p) { pieces.emplace_back(p.begin(), p.end()); },
        [&](std::size_t length) { oversized.push_back(length); }, 100);
    for (std::size_t at = 0; at < stream.size(); at += block) {
      splitter.Feed(std::span(stream.data() + at, std::min(block, stream.size() - at)));
      // PendingBytes is sampled after every Feed, so even the 5000-byte piece must never be
      // buffered past the limit.
      mostPending = std::max(mostPending, splitter.PendingBytes());
    }
    EXPECT_LE(mostPending, 100u) << "block " << block;
    ASSERT_EQ(pieces.size(), c.held ? 2u : 1u) << "block " << block;
    EXPECT_EQ(pieces.back(), HexBytes("22")) << "the piece after the long one is kept";
    if (c.held) {
      EXPECT_TRUE(oversized.empty());
      EXPECT_EQ(pieces.front().size(), c.pieceLength);
    } else {
      // The oversize callback gets the piece's full length, for example 5000, not the limit.
      EXPECT_EQ(oversized, std::vector<std::size_t>{c.pieceLength});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, KissSplitterOversizeTest,
                         ::testing::Values(OversizeCase{"AtTheLimit", 100, true},
                                           OversizeCase{"OneOver", 101, false},
                                           OversizeCase{"FarOver", 5000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a limit of 4, six bytes put the splitter into dropping a piece. Reset must forget that, so
// 07 C0 afterwards becomes a normal piece and the abandoned piece is never reported.
TEST(KissSplitter, ResetForgetsAPieceBeingDropped) {
  std::vector<std::size_t> oversized;
  std::vector<Bytes> pieces;
  KissSplitter splitter(
      [&](std::span<const std::uint8_t> p) { pieces.emplace_back(p.begin(), p.end()); },
      [&](std::size_t length) { oversized.push_back(length); }, 4);
  splitter.Feed(HexBytes("01 02 03 04 05 06"));
  splitter.Reset();
  splitter.Feed(HexBytes("07 C0"));
  EXPECT_TRUE(oversized.empty());
  EXPECT_EQ(pieces, std::vector<Bytes>{HexBytes("07")});
}

struct UnescapeCase {
  const char* name;
  const char* piece;
  const char* unescaped;
};

class UnescapeTest : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(UnescapeTest, UndoesEscapesInOnePass) {
  Bytes out;
  UnescapeKiss(HexBytes(GetParam().piece), out);
  EXPECT_EQ(out, HexBytes(GetParam().unescaped));
}

// DB followed by anything but DC or DD is kept as it is, and so is a trailing DB. DB DB DC shows
// decoding runs left to right: the first DB is kept and the pair after it becomes C0.
INSTANTIATE_TEST_SUITE_P(
    Escapes, UnescapeTest,
    ::testing::Values(UnescapeCase{"Tfend", "01 DB DC 02", "01 C0 02"},
                      UnescapeCase{"Tfesc", "01 DB DD 02", "01 DB 02"},
                      // A data pair DB DC is sent as DB DD DC and must come back as two bytes.
                      UnescapeCase{"EscapedFescBeforeDc", "DB DD DC", "DB DC"},
                      UnescapeCase{"FescBeforeOtherByte", "DB 41", "DB 41"},
                      UnescapeCase{"FescAtEnd", "41 DB", "41 DB"},
                      UnescapeCase{"DoubleFesc", "DB DB DC", "DB C0"},
                      UnescapeCase{"Plain", "00 11 22", "00 11 22"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
