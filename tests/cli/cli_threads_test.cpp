// The decoder writes the same bytes whatever number of threads formats its outputs: every kind
// of chunk, time tags between frames, escapes, outputs longer than one block of work, a batch
// of two files and a batch that a full table stops, in both decimal marks.
#include <cstdio>

#include "cli_harness.h"
#include "support/seeded_bits.h"

namespace quorvane::testing {
namespace {

// Bytes from a fixed seed, so that a failing capture is the same on every run.
class ByteSource {
 public:
  std::uint8_t Next() { return static_cast<std::uint8_t>(bits_.Next() >> 24); }

 private:
  SeededBits bits_{0x2545F4914F6CDD1DULL};
};

// A chunk of `frameLength` stored bytes and its trailing byte, all random except the first
// byte, which must not mark a time tag. Random bytes bring C0 and DB (escapes), NaN, huge and
// negative values into every field.
Bytes RandomFrame(ByteSource& bytes, int frameLength) {
  Bytes chunk(static_cast<std::size_t>(frameLength) + 1);
  for (std::uint8_t& byte : chunk) byte = bytes.Next();
  chunk[0] = 0x00;
  return chunk;
}

// 09 and a big-endian count of milliseconds since 1970.
Bytes BinaryTimeTag(std::uint64_t millis) {
  Bytes chunk{0x09};
  for (int shift = 56; shift >= 0; shift -= 8) {
    chunk.push_back(static_cast<std::uint8_t>(millis >> shift));
  }
  return chunk;
}

struct MixedCapture {
  Bytes first;
  Bytes second;
  int longFrames = 0;
  int dumpedFrames = 0;
};

// Two captures of one pass. Each round has a time tag (text, or now and then binary), a long
// frame, and by turns a second long frame under the same tag, a short frame, a beacon-length
// frame or a one-byte chunk. One piece is too long to hold, and the first capture ends in an
// unfinished piece.
MixedCapture MakeMixedCapture(int rounds) {
  ByteSource bytes;
  MixedCapture capture;
  Bytes* out = &capture.first;
  out->push_back(0xC0);
  const auto add = [&](const Bytes& chunk) {
    const Bytes encoded = KissEncode(chunk);
    out->insert(out->end(), encoded.begin(), encoded.end());
  };
  const auto addFrame = [&](int frameLength) {
    add(RandomFrame(bytes, frameLength));
    ++capture.dumpedFrames;
    if (frameLength == 214) ++capture.longFrames;
  };
  for (int round = 0; round < rounds; ++round) {
    if (round == rounds / 2) {
      // An unfinished piece ends the first file; the second starts afresh.
      out->insert(out->end(), {0x00, 0x41, 0x42});
      out = &capture.second;
      out->push_back(0xC0);
    }
    if (round % 7 == 3) {
      add(BinaryTimeTag(1715677925000ULL + 1000ULL * static_cast<std::uint64_t>(round)));
    } else {
      char text[20];
      std::snprintf(text, sizeof text, "2024-05-14 %02d:%02d:%02d", round / 3600 % 24,
                    round / 60 % 60, round % 60);
      add(TextTimeTag(text));
    }
    addFrame(214);
    switch (round % 4) {
      case 0:
        addFrame(214);
        break;
      case 1:
        addFrame(97);
        break;
      case 2:
        addFrame(40);
        break;
      default:
        add(Bytes{0x00});
        ++capture.dumpedFrames;
        break;
    }
    if (round == 100) add(Bytes(70 * 1024, 0x55));
  }
  return capture;
}

struct ThreadsCase {
  const char* name;
  const char* maxRecords;
  bool german;
  int expectedExit;
};

class ThreadsTest : public CliTest, public ::testing::WithParamInterface<ThreadsCase> {
 protected:
  std::map<std::string, std::string> Environment() const {
    return DecimalMarkEnvironment(GetParam().german);
  }

  struct Outputs {
    CliRun run;
    std::string csv;
    std::string dump;
  };

  Outputs Decode(const std::string& threads, const std::vector<std::string>& captures) {
    const std::string csv = "csv-" + threads;
    const std::string dump = "dump-" + threads;
    std::vector<std::string> arguments = {
        "--threads", threads,     "--max-records", GetParam().maxRecords,
        "--csv",     PathOf(csv), "--dump",        PathOf(dump),
        "--report",  "-"};
    arguments.insert(arguments.end(), captures.begin(), captures.end());
    Outputs outputs{RunDecoder(arguments, Environment()), {}, {}};
    outputs.csv = Read(csv);
    outputs.dump = Read(dump);
    return outputs;
  }
};

TEST_P(ThreadsTest, SeveralThreadsWriteTheBytesOfOne) {
  if (Environment().empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 on this system";
  // More rows and dump bytes than one block holds, so blocks pass each other on the pool.
  const MixedCapture capture = MakeMixedCapture(1600);
  const std::vector<std::string> captures = {WriteCapture("a.kss", capture.first),
                                             WriteCapture("b.kss", capture.second)};

  const Outputs single = Decode("1", captures);
  ASSERT_EQ(single.run.exitCode, GetParam().expectedExit) << single.run.err;
  // The single-threaded outputs hold what the capture holds, so equal outputs mean something.
  const auto csvLines = SplitCrLfLines(single.csv);
  const auto dumpLines = SplitCrLfLines(single.dump);
  if (GetParam().expectedExit == 0) {
    EXPECT_EQ(csvLines.size(), static_cast<std::size_t>(capture.longFrames) + 1);
    EXPECT_EQ(dumpLines.size(), static_cast<std::size_t>(capture.dumpedFrames));
  } else {
    EXPECT_LT(dumpLines.size(), static_cast<std::size_t>(capture.dumpedFrames));
  }
  ASSERT_GT(csvLines.size(), 300u);
  EXPECT_NE(single.csv.find(GetParam().german ? "," : "."), std::string::npos);

  for (const char* threads : {"2", "4"}) {
    const Outputs parallel = Decode(threads, captures);
    EXPECT_EQ(parallel.run.exitCode, single.run.exitCode) << threads;
    EXPECT_EQ(parallel.run.err, single.run.err) << threads;
    EXPECT_EQ(parallel.run.out, single.run.out) << threads;
    EXPECT_TRUE(parallel.csv == single.csv) << threads << " threads: the CSV differs";
    EXPECT_TRUE(parallel.dump == single.dump) << threads << " threads: the dump differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Batches, ThreadsTest,
                         ::testing::Values(ThreadsCase{"StreamedPoint", "0", false, 0},
                                           ThreadsCase{"StreamedComma", "0", true, 0},
                                           ThreadsCase{"TablePoint", "5000", false, 0},
                                           ThreadsCase{"FullTableStopsComma", "400", true, 1},
                                           ThreadsCase{"FullTableStopsPoint", "400", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
