#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "archive/archive_store_fixture.h"
#include "cli/cli_harness.h"
#include "cli/decoder_process.h"
#include "support/test_tnc.h"

namespace quorvane::testing {
namespace {

// Two passes an hour apart: long and short frames, each after a text time tag, every frame's
// bytes different (the archive keeps equal frames within 30 s once).
Bytes TwoPassCapture(int firstPassFrames, int secondPassFrames, bool secondPass = true) {
  Bytes capture{0xC0};
  int serial = 0;
  const auto add = [&](const std::string& time, bool isShort) {
    ++serial;
    for (const Bytes& chunk :
         {TextTimeTag(time), (isShort ? FrameChunk::Short() : FrameChunk::Long())
                                 .SetU32(2, static_cast<std::uint32_t>(serial))
                                 .SetF32(20, 1.5f * static_cast<float>(serial))
                                 .bytes()}) {
      const Bytes encoded = KissEncode(chunk);
      capture.insert(capture.end(), encoded.begin(), encoded.end());
    }
  };
  for (int i = 0; i < firstPassFrames; ++i) {
    add("2026-11-02 06:0" + std::to_string(i / 60 % 10) + ":" + (i % 60 < 10 ? "0" : "") +
            std::to_string(i % 60),
        i % 3 == 0);
  }
  if (secondPass) {
    for (int i = 0; i < secondPassFrames; ++i) {
      add("2026-11-02 07:10:" + std::string(i < 10 ? "0" : "") + std::to_string(i), i % 4 == 1);
    }
  }
  return capture;
}

class CliArchiveTest : public ArchiveStoreTest {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = (folder_ / name).string();
    WriteFileBytes(path, bytes);
    return path;
  }
  std::string Out(const std::string& name) const { return (folder_ / name).string(); }
};

TEST_P(CliArchiveTest, AddingTwiceAddsNothingTheSecondTimeAndSaysSo) {
  const std::string capture = Write("pass.kss", TwoPassCapture(40, 20));
  const CliRun first = RunDecoder({"--archive", Name(), "--station", "JO62", capture});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find(", 60 frames archived, 0 already there\n"), std::string::npos)
      << first.err;
  const CliRun again = RunDecoder({"--archive", Name(), "--station", "JO62", capture});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.err.find(", 0 frames archived, 60 already there\n"), std::string::npos)
      << again.err;
  EXPECT_EQ(CountFrames(), 60);

  const CliRun passes = RunDecoder({"--archive", Name(), "--passes"});
  ASSERT_EQ(passes.exitCode, 0) << passes.err;
  EXPECT_EQ(passes.out,
            "2026-11-02 06:00:00 -> 2026-11-02 06:00:39, 40 frames, 14 short and 26 long "
            "records, stations: JO62\n"
            "2026-11-02 07:10:00 -> 2026-11-02 07:10:19, 20 frames, 5 short and 15 long "
            "records, stations: JO62\n");
}

// Without --station the station comes from conf.ini, found where the window finds it (here the
// user's configuration folder, as nothing lies beside the decoder), and only then from the host.
TEST_P(CliArchiveTest, StationComesFromConfIniUnlessGiven) {
  std::filesystem::create_directories(folder_ / "config" / "quorvane-decoder");
  std::ofstream(folder_ / "config" / "quorvane-decoder" / "conf.ini")
      << "STATION = EA4 rooftop\r\n";
  const std::map<std::string, std::string> environment = {
      {"XDG_CONFIG_HOME", (folder_ / "config").string()}};
  const std::string first = Write("first.kss", TwoPassCapture(3, 0, false));
  ASSERT_EQ(RunDecoder({"--archive", Name(), first}, environment).exitCode, 0);
  const std::string second = Write("second.kss", TwoPassCapture(0, 2));
  ASSERT_EQ(RunDecoder({"--archive", Name(), "--station", "JO62", second}, environment).exitCode,
            0);

  const CliRun passes = RunDecoder({"--archive", Name(), "--passes"});
  ASSERT_EQ(passes.exitCode, 0) << passes.err;
  EXPECT_NE(passes.out.find("records, stations: EA4 rooftop\n"), std::string::npos) << passes.out;
  EXPECT_NE(passes.out.find("records, stations: JO62\n"), std::string::npos) << passes.out;
}

// A range read from the archive writes what the capture holding those frames writes.
TEST_P(CliArchiveTest, RangeExportEqualsTheCaptureByteForByte) {
  const std::string whole = Write("pass.kss", TwoPassCapture(40, 20));
  const std::string firstPass = Write("first.kss", TwoPassCapture(40, 0, false));
  ASSERT_EQ(RunDecoder({"--archive", Name(), "--quiet", whole}).exitCode, 0);

  struct Range {
    std::string capture;
    std::vector<std::string> range;
  };
  for (const Range& range :
       {Range{whole, {"--from", "2026-11-02"}}, Range{whole, {"--to", "2026-11-02"}},
        Range{firstPass, {"--from", "2026-11-02 06:00:00", "--to", "2026-11-02 06:59:59"}}}) {
    for (const bool german : {false, true}) {
      const auto environment = DecimalMarkEnvironment(german);
      if (german && environment.empty()) {
        ADD_FAILURE() << "the German locale is missing";
        continue;
      }
      for (const std::string maxRecords : {"1000", "7"}) {
        std::vector<std::string> outputs{"--max-records", maxRecords, "--record", "2"};
        const auto run = [&](const std::string& tag, std::vector<std::string> input) {
          std::vector<std::string> arguments = outputs;
          for (const char* kind : {"csv", "dump", "report", "to-kss"}) {
            arguments.push_back(std::string("--") + kind);
            arguments.push_back(Out(tag + "." + kind));
          }
          arguments.insert(arguments.end(), input.begin(), input.end());
          return RunDecoder(arguments, environment);
        };
        std::vector<std::string> fromArchive{"--archive", Name()};
        fromArchive.insert(fromArchive.end(), range.range.begin(), range.range.end());
        const CliRun expected = run("capture", {range.capture});
        const CliRun actual = run("archive", fromArchive);
        EXPECT_EQ(actual.exitCode, expected.exitCode) << actual.err;
        for (const char* kind : {"csv", "dump", "report", "to-kss"}) {
          const std::string wanted = ReadFileBytes(Out(std::string("capture.") + kind));
          EXPECT_FALSE(wanted.empty()) << kind;
          EXPECT_EQ(ReadFileBytes(Out(std::string("archive.") + kind)), wanted)
              << kind << " " << range.range.back() << " german=" << german << " max=" << maxRecords;
        }
      }
    }
  }
}

TEST_P(CliArchiveTest, AnArchiveThatIsNotOneIsRefusedBeforeAnythingIsWritten) {
  if (GetParam() == Store::Sqlite) {
    std::ofstream(Name()) << "not an archive\n";
  } else {
    ExecuteSql("CREATE TABLE frames (note text)");
  }
  const std::string capture = Write("pass.kss", TwoPassCapture(3, 0, false));
  const CliRun run = RunDecoder({"--archive", Name(), "--csv", Out("out.csv"), capture});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Cannot open the archive"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(Out("out.csv")));
  if (GetParam() == Store::Sqlite) {
    EXPECT_EQ(ReadFileBytes(Name()), "not an archive\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, CliArchiveTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         StoreName);

// A password in the URI never reaches a message.
// The counts a run's summary gives: "N frames archived, M already there".
std::pair<long long, long long> ArchivedCounts(const std::string& err) {
  const std::size_t end = err.find(" frames archived, ");
  if (end == std::string::npos) return {-1, -1};
  const std::size_t start = err.rfind(' ', end - 1) + 1;
  return {std::stoll(err.substr(start, end - start)),
          std::stoll(err.substr(end + std::string_view(" frames archived, ").size()))};
}

// Two ground stations receive at once, each from its own TNC, into one archive: the frames both
// heard are kept once with both stations, whichever station commits first.
TEST_P(CliArchiveTest, TwoStationsReceivingLiveShareOneArchive) {
  const TestTnc both({{{{TwoPassCapture(40, 20), 512, std::chrono::milliseconds(5)}}}});
  const TestTnc firstPassOnly(
      {{{{TwoPassCapture(40, 0, false), 512, std::chrono::milliseconds(5)}}}});
  const auto receive = [&](const TestTnc& tnc, const std::string& station) {
    return std::make_unique<DecoderProcess>(
        std::vector<std::string>{"--tnc", "127.0.0.1:" + std::to_string(tnc.port()),
                                 "--duration", "2", "--archive", Name(), "--station", station,
                                 "--record-capture", Out(station + ".kss")},
        ProcessSetup{});
  };
  // Both run at the same time, the archive made by whichever opens it first.
  const auto stationA = receive(both, "JO62");
  const auto stationB = receive(firstPassOnly, "DK0TU");
  const ProcessEnd endA = stationA->Wait(std::chrono::seconds(20));
  const ProcessEnd endB = stationB->Wait(std::chrono::seconds(20));
  ASSERT_EQ(endA.exitCode, 0) << endA.err;
  ASSERT_EQ(endB.exitCode, 0) << endB.err;
  const auto [addedA, thereA] = ArchivedCounts(endA.err);
  const auto [addedB, thereB] = ArchivedCounts(endB.err);
  EXPECT_EQ(addedA + thereA, 60) << endA.err;
  EXPECT_EQ(addedB + thereB, 40) << endB.err;
  EXPECT_EQ(addedA + addedB, 60) << endA.err << endB.err;
  EXPECT_EQ(CountFrames(), 60);

  const CliRun passes = RunDecoder({"--archive", Name(), "--passes"});
  ASSERT_EQ(passes.exitCode, 0) << passes.err;
  EXPECT_EQ(passes.out,
            "2026-11-02 06:00:00 -> 2026-11-02 06:00:39, 40 frames, 14 short and 26 long "
            "records, stations: DK0TU, JO62\n"
            "2026-11-02 07:10:00 -> 2026-11-02 07:10:19, 20 frames, 5 short and 15 long "
            "records, stations: JO62\n");
}

// A shared server that drops the station's connection in the middle of a pass: the decoder says
// so at once, goes on receiving and recording, and ends as incomplete.
using CliPostgresArchiveTest = CliArchiveTest;

TEST_P(CliPostgresArchiveTest, LiveArchiveFailureIsToldWhenItHappens) {
  const Bytes capture = TwoPassCapture(40, 20);
  const TestTnc tnc({{{{capture, 256, std::chrono::milliseconds(100)}}}});
  DecoderProcess decoder({"--tnc", "127.0.0.1:" + std::to_string(tnc.port()), "--duration", "8",
                          "--archive", Name(), "--station", "JO62", "--record-capture",
                          Out("pass.kss")},
                         ProcessSetup{});
  const auto waitFor = [](const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  };
  ASSERT_TRUE(waitFor([&] { return CountFrames() > 0; })) << decoder.ErrSoFar();
  ExecuteSql(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
      "current_database() AND pid <> pg_backend_pid()");
  const std::string told = "Cannot add to the archive \"" + DisplayArchiveName(Name()) + "\": ";
  EXPECT_TRUE(waitFor([&] { return decoder.ErrSoFar().find(told) != std::string::npos; }))
      << decoder.ErrSoFar();
  const std::string whileRunning = decoder.ErrSoFar();
  EXPECT_EQ(whileRunning.find("received 60 frames"), std::string::npos)
      << "told only at the end: " << whileRunning;

  const ProcessEnd end = decoder.Wait(std::chrono::seconds(20));
  EXPECT_EQ(end.exitCode, 1) << end.err;
  const std::size_t first = end.err.find(told);
  ASSERT_NE(first, std::string::npos) << end.err;
  EXPECT_EQ(end.err.find(told, first + 1), std::string::npos) << "told twice: " << end.err;
  // The server's reason as one line, the way every message of the decoder reads.
  EXPECT_NE(end.err.find(told + "FATAL: terminating connection due to administrator command; "),
            std::string::npos)
      << end.err;
  EXPECT_EQ(end.err.find("\\x0A"), std::string::npos) << end.err;
  EXPECT_NE(end.err.find("request. Batches committed before are kept.\n"), std::string::npos)
      << end.err;
  // The reception went on: the recording holds the whole pass.
  const CliRun recorded = RunDecoder({"--max-records", "0", Out("pass.kss")});
  EXPECT_NE(recorded.err.find("60 frames dumped"), std::string::npos) << recorded.err;
}

INSTANTIATE_TEST_SUITE_P(Stores, CliPostgresArchiveTest, ::testing::Values(Store::Postgres),
                         StoreName);

// A range is read whole, as adding keeps every frame; a capture keeps the window's limit.
TEST_P(CliArchiveTest, RangeIsReadWholeUnlessMaxRecordsIsGiven) {
  // 1066 long frames: more than the 1000 records of a table of the window.
  const std::string capture = Write("long.kss", TwoPassCapture(1600, 0, false));
  ASSERT_EQ(RunDecoder({"--archive", Name(), "--quiet", capture}).exitCode, 0);
  const auto rows = [](const std::string& path) {
    const std::string table = ReadFileBytes(path);
    return std::count(table.begin(), table.end(), '\n');
  };

  const CliRun whole =
      RunDecoder({"--archive", Name(), "--from", "2026-11-02", "--csv", Out("whole.csv")});
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
  const CliRun limited = RunDecoder({"--archive", Name(), "--from", "2026-11-02", "--max-records",
                                     "1000", "--csv", Out("limited.csv")});
  const CliRun fromCapture = RunDecoder({"--csv", Out("capture.csv"), capture});
  EXPECT_EQ(limited.exitCode, fromCapture.exitCode) << limited.err;
  EXPECT_EQ(rows(Out("whole.csv")) - rows(Out("limited.csv")), 66);
  EXPECT_EQ(rows(Out("limited.csv")), rows(Out("capture.csv")));
}

TEST(CliArchiveMessages, PostgresPasswordIsMasked) {
  const CliRun run =
      RunDecoder({"--archive", "postgresql://station:s3cret@127.0.0.1:1/mission", "--passes"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("postgresql://station:****@127.0.0.1:1/mission"), std::string::npos)
      << run.err;
}

TEST(CliArchiveMessages, OptionsThatDoNotGoTogetherAreRefused) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--from", "2026-11-02", "x.kss"},
                                             {"--archive", "a.sqlite"},
                                             {"--archive", "a.sqlite", "--passes", "x.kss"},
                                             {"--archive", "a.sqlite", "--from", "2026-13-01"},
                                             {"--archive", "a.sqlite", "--passes", "--csv", "-"},
                                             {"--station", "X", "x.kss"}}) {
    const CliRun run = RunDecoder(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments.back() << ": " << run.err;
  }
}

}  // namespace
}  // namespace quorvane::testing
