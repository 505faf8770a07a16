// The digest that recognises a capture by its bytes: SHA-256 checked against the published test
// vectors, across the block and padding boundaries, and a file that cannot be read.
#include "capture/capture_digest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace quorvane::testing {
namespace {

struct DigestCase {
  const char* name;
  std::string bytes;
  const char* sha256;
};

class CaptureDigestTest : public ScratchFolderTest,
                          public ::testing::WithParamInterface<DigestCase> {};

TEST_P(CaptureDigestTest, IsTheSha256OfTheFile) {
  const std::string path = (folder_ / "capture.kss").string();
  std::ofstream(path, std::ios::binary) << GetParam().bytes;
  EXPECT_EQ(CaptureDigest(path), GetParam().sha256);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, CaptureDigestTest,
    ::testing::Values(
        DigestCase{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"Abc", "abc",
                   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits in the first block.
        DigestCase{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // More than one read block of the file.
        DigestCase{"MillionA", std::string(1000000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureDigest, AFileThatCannotBeReadHasNone) {
  EXPECT_EQ(CaptureDigest("/nonexistent/capture.kss"), std::nullopt);
}

}  // namespace
}  // namespace quorvane::testing
