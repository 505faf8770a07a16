// Captures made to hurt: no C0 for gigabytes, pieces far longer than any frame, endless input
// and noise. The decoder must stay within a small, fixed amount of memory, count what it drops
// and leave no file behind that it did not finish.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "cli_fixtures.h"
#include "cli_harness.h"
#include "decoder_process.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// Memory a decoder run may use whatever its input. Under AddressSanitizer the shadow memory and
// the quarantine of freed blocks come on top, so only unbounded growth is caught there.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMaxRssKiB = 1024 * 1024;
#else
constexpr long kMaxRssKiB = 64 * 1024;
#endif

// The sparse file costs nothing on disk, so it is made once for all cases and removed after.
class HostileInputTest : public CliTest {
 protected:
  static void SetUpTestSuite() {
    sharedDir_ = fs::temp_directory_path() / ("quorvane-hostile-" + std::to_string(::getpid()));
    fs::create_directories(sharedDir_);
    const fs::path sparse = sharedDir_ / "sparse.kss";
    // 2 GiB of zeros held as a hole, then one C0.
    { std::ofstream file(sparse, std::ios::binary); }
    fs::resize_file(sparse, std::uint64_t{2} << 30);
    std::ofstream(sparse, std::ios::binary | std::ios::app).put(static_cast<char>(0xC0));
  }
  static void TearDownTestSuite() { fs::remove_all(sharedDir_); }
  static fs::path sharedDir_;
};
fs::path HostileInputTest::sharedDir_;

struct HostileCase {
  const char* name;
  const char* limit;
  // The capture: a file the test writes into its directory, or a path that exists already.
  std::string (*prepare)(const fs::path& dir, const fs::path& shared);
  std::optional<std::chrono::milliseconds> runFor;  // endless inputs are stopped with SIGTERM
  int exitCode;
  std::vector<std::string> messageParts;
  bool outputsWritten;
};

std::string SparseCapture(const fs::path&, const fs::path& shared) {
  return (shared / "sparse.kss").string();
}

// A 70 KiB piece, then an ordinary short frame: the piece is dropped, the frame decoded.
std::string LongPieceCapture(const fs::path& dir, const fs::path&) {
  Bytes bytes = {0xC0};
  bytes.insert(bytes.end(), 70 * 1024, 0x41);
  const Bytes rest = Capture({TextTimeTag("2024-05-14 09:12:05"), KnownShortFrame(3)});
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  WriteFileBytes(dir / "long-piece.kss", bytes);
  return (dir / "long-piece.kss").string();
}

std::string RandomCapture(const fs::path& dir, const fs::path&) {
  std::mt19937 random(20240514);
  Bytes bytes(8 << 20);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  WriteFileBytes(dir / "random.kss", bytes);
  return (dir / "random.kss").string();
}

std::string EndlessZeros(const fs::path&, const fs::path&) { return "/dev/zero"; }

class HostileInputCaseTest : public HostileInputTest,
                             public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileInputCaseTest, StaysBoundedCountsWhatItDropsAndLeavesNoStrayFile) {
  const HostileCase& c = GetParam();
  const std::string capture = c.prepare(dir_, sharedDir_);
  const auto before = DirectoryEntries();

  DecoderProcess process(
      {"--max-records", c.limit, "--csv", PathOf("out.csv"), "--dump", PathOf("out.txt"), capture},
      {});
  const ProcessEnd end = process.Wait(c.runFor);

  EXPECT_EQ(end.timedOut, c.runFor.has_value()) << end.err;
  EXPECT_EQ(end.exitCode, c.exitCode) << end.err;
  for (const std::string& part : c.messageParts) {
    EXPECT_NE(end.err.find(part), std::string::npos) << "missing \"" << part << "\" in " << end.err;
  }
  EXPECT_LT(end.maxRssKiB, kMaxRssKiB) << "peak memory in KiB";

  auto expected = before;
  if (c.outputsWritten) expected.insert(expected.end(), {"out.csv", "out.txt"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(DirectoryEntries(), expected);
}

std::vector<HostileCase> HostileCases() {
  using std::chrono::milliseconds;
  std::vector<HostileCase> cases;
  for (const char* limit : {"1000", "0"}) {
    cases.push_back({"SparseTwoGibibytesThenC0",
                     limit,
                     SparseCapture,
                     std::nullopt,
                     0,
                     {"1 oversized chunk dropped", "0 chunks", "longer than 65536 bytes"},
                     true});
    cases.push_back({"SeventyKibibytePiece",
                     limit,
                     LongPieceCapture,
                     std::nullopt,
                     0,
                     {"1 oversized chunk dropped", "1 short and 0 long records"},
                     true});
    cases.push_back({"RandomBytes", limit, RandomCapture, std::nullopt, 0, {"1 file"}, true});
    cases.push_back({"EndlessZeros",
                     limit,
                     EndlessZeros,
                     milliseconds(2500),
                     143,
                     {"terminated (SIGTERM)"},
                     false});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileInputCaseTest, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) {
                           return std::string(info.param.name) +
                                  (std::string(info.param.limit) == "0" ? "Unlimited"
                                                                        : "WindowSized");
                         });

}  // namespace
}  // namespace quorvane::testing
