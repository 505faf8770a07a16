#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "archive/archive_store_fixture.h"
#include "capture/frame_line.h"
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

// Long frames after the text time tags given, each frame's bytes made of its time.
Bytes CaptureAt(const std::vector<std::string>& times) {
  Bytes capture{0xC0};
  for (const std::string& time : times) {
    const auto serial = ParseReceptionTime(time).value().time_since_epoch().count();
    const Bytes chunk = FrameChunk::Long().SetU32(2, static_cast<std::uint32_t>(serial)).bytes();
    for (const Bytes& piece : {TextTimeTag(time), chunk}) {
      const Bytes encoded = KissEncode(piece);
      capture.insert(capture.end(), encoded.begin(), encoded.end());
    }
  }
  return capture;
}

// A day alone as --to ends at its last second: a frame at the next midnight is the next day's.
TEST_P(CliArchiveTest, DayRangeEndsAtItsLastSecond) {
  const std::string noon = "2026-11-02 12:00:00";
  const std::string lastSecond = "2026-11-02 23:59:59";
  const std::string nextMidnight = "2026-11-03 00:00:00";
  const std::string all = Write("all.kss", CaptureAt({noon, lastSecond, nextMidnight}));
  ASSERT_EQ(RunDecoder({"--archive", Name(), "--quiet", all}).exitCode, 0);
  struct Range {
    std::vector<std::string> range;
    std::vector<std::string> frames;
  };
  for (const Range& range :
       {Range{{"--to", "2026-11-02"}, {noon, lastSecond}},
        Range{{"--from", "2026-11-02", "--to", "2026-11-02"}, {noon, lastSecond}},
        Range{{"--from", "2026-11-03"}, {nextMidnight}},
        Range{{"--from", "2026-11-02 23:59:59", "--to", "2026-11-03"},
              {lastSecond, nextMidnight}}}) {
    const std::string expected = Write("expected.kss", CaptureAt(range.frames));
    const CliRun wanted = RunDecoder({"--csv", Out("expected.csv"), expected});
    ASSERT_EQ(wanted.exitCode, 0) << wanted.err;
    std::vector<std::string> arguments{"--archive", Name(), "--csv", Out("archive.csv")};
    arguments.insert(arguments.end(), range.range.begin(), range.range.end());
    const CliRun run = RunDecoder(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(Out("archive.csv")), ReadFileBytes(Out("expected.csv")))
        << range.range.back();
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

// Every time tag reads by the one rule of UTC times: a leap second is the second before it, and
// a frame after a tag that does not read is told and left out, never filed at the file's time.
TEST_P(CliArchiveTest, FramesAreFiledAtTheirTagOrToldAndLeftOut) {
  const auto frame = [](std::uint32_t serial) {
    return FrameChunk::Long().SetU32(2, serial).bytes();
  };
  const std::string capture = Write(
      "leap.kss",
      Capture({TextTimeTag("2016-12-31 23:59:58"), frame(1), TextTimeTag("2016-12-31 23:59:60"),
               frame(2), TextTimeTag("2016-12-32 00:00:00"), frame(3), frame(4)}));
  const CliRun run = RunDecoder({"--archive", Name(), "--station", "JO62", capture});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("quorvane-decode: 2 frames were not archived because their reception "
                         "time is unknown; the first, chunk 6 of \"leap.kss\", follows the time "
                         "tag \"2016-12-32 00:00:00\", which does not read as a UTC time"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(", 2 frames archived, 0 already there\n"), std::string::npos) << run.err;
  EXPECT_EQ(CountFrames(), 2);
  const CliRun passes = RunDecoder({"--archive", Name(), "--passes"});
  EXPECT_EQ(passes.out,
            "2016-12-31 23:59:58 -> 2016-12-31 23:59:59, 2 frames, 0 short and 2 long records, "
            "stations: JO62\n");
  // --from takes the leap second by the same rule.
  const CliRun leap = RunDecoder({"--archive", Name(), "--from", "2016-12-31 23:59:60", "--to",
                                  "2016-12-31", "--to-kss", Out("leap-second.kss")});
  ASSERT_EQ(leap.exitCode, 0) << leap.err;
  // Text time tags are written ended by a line feed.
  Bytes tag = TextTimeTag("2016-12-31 23:59:59");
  tag.back() = '\n';
  const Bytes expected = Capture({tag, frame(2)});
  EXPECT_EQ(ReadFileBytes(Out("leap-second.kss")), std::string(expected.begin(), expected.end()));
}

// Standard input has no time of its own: its untagged frames are told and left out, never filed
// at 1970 or at the moment a pipe was made.
TEST_P(CliArchiveTest, UntaggedFramesFromStandardInputAreToldAndLeftOut) {
  const std::string capture =
      Write("untagged.kss", Capture({FrameChunk::Long().bytes(), FrameChunk::Short().bytes()}));
  ProcessSetup setup;
  setup.stdinPath = capture;
  DecoderProcess process({"--archive", Name(), "--station", "JO62", "-"}, setup);
  const ProcessEnd end = process.Wait(std::chrono::seconds(30));
  EXPECT_EQ(end.exitCode, 1) << end.err;
  EXPECT_NE(end.err.find("2 frames were not archived because their reception time is unknown; "
                         "the first, chunk 1 of \"-\", has no time tag"),
            std::string::npos)
      << end.err;
  EXPECT_EQ(CountFrames(), 0);
}

// A capture without time tags is recognised by its bytes: a copy under another name with a later
// modification time, or the same file touched, adds nothing, and its frames keep the time of the
// first add.
TEST_P(CliArchiveTest, UntaggedCaptureAddsNothingAgainWhateverItsNameOrTime) {
  Bytes bytes{0xC0};
  for (std::uint32_t serial = 1; serial <= 50; ++serial) {
    const Bytes encoded = KissEncode(FrameChunk::Long().SetU32(2, serial).bytes());
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  const std::string capture = Write("untagged.kss", bytes);
  const auto setModified = [](const std::string& path, std::int64_t seconds) {
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::sys_seconds(std::chrono::seconds(seconds))));
  };
  setModified(capture, 1'793'599'200);  // 2026-11-02 06:00:00
  const CliRun first = RunDecoder({"--archive", Name(), "--station", "JO62", capture});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find(", 50 frames archived, 0 already there\n"), std::string::npos)
      << first.err;

  const std::string copy = Write("copy-of-untagged.kss", bytes);
  setModified(copy, 1'793'610'000);
  setModified(capture, 1'793'620'000);
  for (const std::string& again : {copy, capture}) {
    const CliRun run = RunDecoder({"--archive", Name(), "--station", "JO62", again});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(", 0 frames archived, 50 already there\n"), std::string::npos)
        << run.err;
  }
  EXPECT_EQ(CountFrames(), 50);
  const CliRun passes = RunDecoder({"--archive", Name(), "--passes"});
  EXPECT_EQ(passes.out,
            "2026-11-02 06:00:00 -> 2026-11-02 06:00:00, 50 frames, 0 short and 50 long records, "
            "stations: JO62\n");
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
// so at once, goes on receiving and recording, connects again and archives the whole pass.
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
  EXPECT_EQ(end.exitCode, 0) << end.err;
  const std::size_t first = end.err.find(told);
  ASSERT_NE(first, std::string::npos) << end.err;
  EXPECT_EQ(end.err.find(told, first + 1), std::string::npos) << "told twice: " << end.err;
  // The server's reason as one line, the way every message of the decoder reads.
  EXPECT_NE(end.err.find(told + "FATAL: terminating connection due to administrator command; "),
            std::string::npos)
      << end.err;
  EXPECT_EQ(end.err.find("\\x0A"), std::string::npos) << end.err;
  EXPECT_NE(end.err.find("request. Batches committed before are kept. Reception and the recording "
                         "go on"),
            std::string::npos)
      << end.err;
  // Connected again: the frames of the outage went in after it, none is missing.
  EXPECT_NE(end.err.find("takes frames again"), std::string::npos) << end.err;
  EXPECT_NE(end.err.find(", 60 frames archived, 0 already there"), std::string::npos) << end.err;
  EXPECT_EQ(CountFrames(), 60);
  // The reception went on: the recording holds the whole pass.
  const CliRun recorded = RunDecoder({"--max-records", "0", Out("pass.kss")});
  EXPECT_NE(recorded.err.find("60 frames dumped"), std::string::npos) << recorded.err;
}

// Whatever the decoder is asked to do with another program's database, it refuses and changes
// nothing: not the rows of a "sources" table much like the archive's, nor fifty summaries.
TEST_P(CliPostgresArchiveTest, AnotherProgramsDatabaseIsRefusedByEveryCommand) {
  ExecuteSql(std::string(kOtherProgramsSources) + kOtherProgramsSummaries);
  const std::string before = PublicSchemaSnapshot();
  const std::string capture = Write("pass.kss", TwoPassCapture(3, 0, false));
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"--rebuild-summaries"},
           {"--station", "JO62", capture},
           {"--passes"},
           {"--series", "long:Battery Voltage", "--csv", Out("series.csv")},
       }) {
    std::vector<std::string> arguments{"--archive", Name()};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const CliRun run = RunDecoder(arguments);
    EXPECT_EQ(run.exitCode, 1) << command.front() << ": " << run.err;
    EXPECT_NE(run.err.find("Cannot open the archive \"" + DisplayArchiveName(Name()) +
                           "\": it is not a frame archive"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(PublicSchemaSnapshot(), before) << command.front();
  }
}

// No message, the decoder's or the server's, shows anything of a URI's user information or of
// its parameters' values, whatever is wrong with the URI: characters that should have been
// percent-encoded, a bad escape, a misspelled parameter, or values the server refuses and names.
TEST_P(CliPostgresArchiveTest, HostileUrisNeverShowUserInformationOrValues) {
  // The test server's URI: postgresql://USER:PASSWORD@HOST:PORT.
  const std::string server = std::getenv("QUORVANE_TEST_POSTGRES_URI");
  const std::size_t at = server.rfind('@');
  const std::string credentials =
      server.substr(server.find("://") + 3, at - server.find("://") - 3);
  const std::string serverPassword = credentials.substr(credentials.find(':') + 1);
  const std::string place = server.substr(at + 1) + Name().substr(Name().rfind('/'));
  struct Hostile {
    std::string uri;
    std::vector<std::string> hidden;
  };
  const std::vector<std::string> userAndPassword{"usr7Qk", "pw9", "Zx5"};
  const std::vector<Hostile> cases{
      {"postgresql://usr7Qk:pw9/Zx5@" + place, userAndPassword},
      {"postgresql://usr7Qk:pw9?Zx5@" + place, userAndPassword},
      {"postgres://usr7Qk:pw9%zZx5@" + place, userAndPassword},
      {"postgresql://usr7Qk:pw9@Zx5@" + place, userAndPassword},
      {"postgresql://usr7Qk:pw9%2FZx5@" + place, userAndPassword},
      {"postgresql://usr7Qk@" + place + "?passwort=pw9Zx5", {"usr7Qk", "pw9Zx5"}},
      {"postgresql://" + place + "?pw9Zx5", {"pw9Zx5"}},
      {"postgresql://" + place + "?user=usr7Qk&password=pw9Zx5", {"usr7Qk", "pw9Zx5"}},
      {"postgresql://usr7Qk:pw9Zx5@" + place + "?application_name=app7Qk",
       {"usr7Qk", "pw9Zx5", "app7Qk"}},
      {"postgresql://" + credentials + "@" + place + "?options=-c%20opt7Qk%3D1",
       {serverPassword, "opt7Qk"}},
      {"postgresql://" + credentials + "@" + place + "?options=arg7Qk", {serverPassword, "arg7Qk"}},
      {"postgresql://" + credentials + "@" + place + "?sslmode=ssl7Qk", {serverPassword, "ssl7Qk"}},
  };
  const std::string capture = Write("pass.kss", TwoPassCapture(3, 0, false));
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const Hostile& hostile : cases) {
    SCOPED_TRACE(hostile.uri);
    std::vector<std::string> told{DisplayArchiveName(hostile.uri),
                                  OpenFrameArchive(hostile.uri, ArchiveUse::Read).failure};
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"--passes"}, {"--station", "JO62", capture}}) {
      std::vector<std::string> arguments{"--archive", hostile.uri};
      arguments.insert(arguments.end(), command.begin(), command.end());
      const CliRun run = RunDecoder(arguments);
      EXPECT_EQ(run.exitCode, 1) << run.err;
      EXPECT_NE(run.err.find("Cannot open the archive \"postgres"), std::string::npos) << run.err;
      told.push_back(run.err);
    }
    for (const std::string& message : told) {
      for (const std::string& hidden : hostile.hidden) {
        // The server may fold a value to lower case before it names it.
        EXPECT_EQ(lower(message).find(lower(hidden)), std::string::npos)
            << "\"" << hidden << "\" shown in: " << message;
      }
    }
  }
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

// A PostgreSQL archive is named by its host, port and database alone: neither the user nor the
// password is shown.
TEST(CliArchiveMessages, PostgresUserInformationIsNotShown) {
  const CliRun run =
      RunDecoder({"--archive", "postgresql://station:s3cret@127.0.0.1:1/mission", "--passes"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("station"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Cannot open the archive \"postgresql://127.0.0.1:1/mission\": "),
            std::string::npos)
      << run.err;
}

// A damaged page of the SQLite time index makes SQLite skip the frames it pointed to without any
// error (quick_check passes such a file); a range read that comes out short fails as damage.
using CliSqliteArchiveTest = CliArchiveTest;

TEST_P(CliSqliteArchiveTest, RangeReadOfAnArchiveWithADamagedIndexFailsAsDamaged) {
  const std::string capture = Write("pass.kss", TwoPassCapture(600, 20));
  ASSERT_EQ(RunDecoder({"--archive", Name(), "--quiet", capture}).exitCode, 0);
  const std::vector<std::string> firstPass{"--archive", Name(), "--from", "2026-11-02 06:00:00",
                                           "--to", "2026-11-02 06:09:59", "--csv", Out("a.csv")};
  const CliRun healthy = RunDecoder(firstPass);
  ASSERT_EQ(healthy.exitCode, 0) << healthy.err;

  // The index's root page is a leaf that holds every entry; half of them are cut off.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Name().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                               "sqlite_schema WHERE name = 'frames_by_time'",
                               -1, &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  const std::int64_t page = sqlite3_column_int64(statement, 0);
  const std::int64_t pageSize = sqlite3_column_int64(statement, 1);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  ASSERT_TRUE(!std::filesystem::exists(Name() + "-wal") ||
              std::filesystem::file_size(Name() + "-wal") == 0)
      << "frames still in the log";
  {
    std::fstream file(Name(), std::ios::binary | std::ios::in | std::ios::out);
    file.seekg((page - 1) * pageSize);
    unsigned char header[5] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_EQ(header[0], 0x0a) << "the index root is not a leaf";
    const int cells = (header[3] << 8) | header[4];
    ASSERT_EQ(cells, 620);
    const unsigned char kept[2] = {static_cast<unsigned char>((cells / 2) >> 8),
                                   static_cast<unsigned char>((cells / 2) & 0xff)};
    file.seekp((page - 1) * pageSize + 3);
    file.write(reinterpret_cast<const char*>(kept), sizeof kept);
  }
  const CliRun damaged = RunDecoder(firstPass);
  EXPECT_EQ(damaged.exitCode, 1) << damaged.err;
  EXPECT_NE(damaged.err.find("the archive is damaged ("), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.err.find(Name()), std::string::npos) << damaged.err;
}

INSTANTIATE_TEST_SUITE_P(Stores, CliSqliteArchiveTest, ::testing::Values(Store::Sqlite),
                         StoreName);

// A station name with a control character is refused where it enters, naming where that was,
// before the archive is made: in a pass list it would read as two stations or steer a terminal.
TEST(CliArchiveMessages, StationNamesWithControlCharactersAreRefusedWhereTheyEnter) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("quorvane-station-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "config" / "quorvane-decoder");
  const std::string archive = (folder / "mission.sqlite").string();
  const std::string capture = (folder / "pass.kss").string();
  WriteFileBytes(capture, TwoPassCapture(3, 0, false));
  const std::string confIni = (folder / "config" / "quorvane-decoder" / "conf.ini").string();
  const std::map<std::string, std::string> environment = {
      {"XDG_CONFIG_HOME", (folder / "config").string()}};
  struct Case {
    std::string station;  // --station, or nothing when empty
    std::string confIni;
    std::string message;
  };
  for (const Case& c : {
           Case{"DK0TU\nJO62", "",
                "--station takes a station name of one line, but the one given holds a control "
                "character (byte 0x0A at position 6)"},
           Case{"\x1B[2J", "STATION = DK0TU\n", "(byte 0x1B at position 1)"},
           Case{"", "STATION = DK0TU\x1B[2J\n",
                "The station name from STATION in " + confIni +
                    " holds a control character (byte 0x1B at position 6)."},
           Case{"", "STATION = DK0TU\tJO62\r\n", "(byte 0x09 at position 6)."},
       }) {
    std::ofstream(confIni, std::ios::binary) << c.confIni;
    std::vector<std::string> arguments = {"--archive", archive, capture};
    if (!c.station.empty()) arguments.insert(arguments.end(), {"--station", c.station});
    const CliRun run = RunDecoder(arguments, environment);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(archive));
  }
  std::filesystem::remove_all(folder);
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
