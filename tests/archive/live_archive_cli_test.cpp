// The decoder receiving live into an archive that goes quiet, locked, missing or refused: the
// built program against a test TNC on loopback, the lock held by another SQLite connection.
#include <signal.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "archive/archive_store_fixture.h"
#include "capture/reception_time.h"
#include "cli/cli_harness.h"
#include "cli/decoder_process.h"
#include "support/test_tnc.h"

namespace quorvane::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

bool WaitFor(const std::function<bool()>& done, milliseconds limit = milliseconds(8000)) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  return done();
}

// `count` long frames a second apart from 2026-11-02 06:00:00, each after its time tag, every
// frame's bytes different.
Bytes LongFrames(int count) {
  Bytes capture{0xC0};
  for (int i = 0; i < count; ++i) {
    for (const Bytes& chunk :
         {TextTimeTag(FormatReceptionTime(MissionDay() + seconds(i))),
          FrameChunk::Long().SetU32(2, static_cast<std::uint32_t>(i + 1)).bytes()}) {
      const Bytes encoded = KissEncode(chunk);
      capture.insert(capture.end(), encoded.begin(), encoded.end());
    }
  }
  return capture;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The arguments of the command a message ends with, after "add it with quorvane-decode ".
std::vector<std::string> AdviceArguments(const std::string& err) {
  const std::string lead = "add it with quorvane-decode ";
  const std::size_t start = err.find(lead);
  if (start == std::string::npos) return {};
  std::istringstream words(
      err.substr(start + lead.size(), err.find('\n', start) - start - lead.size()));
  std::vector<std::string> arguments;
  for (std::string word; words >> word;) arguments.push_back(word);
  return arguments;
}

class LiveArchiveCliTest : public ArchiveStoreTest {
 protected:
  std::string Out(const std::string& name) const { return (folder_ / name).string(); }
  std::unique_ptr<DecoderProcess> Receive(const TestTnc& tnc, const std::string& archive,
                                          int durationSeconds) {
    // The CSV goes to standard output, flushed per block of frames, so its file shows what the
    // run has decoded so far.
    ProcessSetup setup;
    setup.stdoutPath = Out("pass.csv");
    return std::make_unique<DecoderProcess>(
        std::vector<std::string>{"--tnc", "127.0.0.1:" + std::to_string(tnc.port()), "--duration",
                                 std::to_string(durationSeconds), "--archive", archive, "--station",
                                 "JO62", "--record-capture", Out("pass.kss"), "--csv", "-"},
        setup);
  }
  // Long records in the CSV so far (the header line left out).
  int CsvRows() const {
    const std::string csv =
        std::filesystem::exists(Out("pass.csv")) ? ReadFileBytes(Out("pass.csv")) : "";
    return std::max(0, Count(csv, "\n") - 1);
  }
  // Frames in the recording, as the decoder reads it back.
  int RecordedFrames() const {
    const CliRun run = RunDecoder({"--max-records", "0", Out("pass.kss")});
    const std::size_t at = run.err.find(" frames dumped");
    if (at == std::string::npos) return -1;
    return std::stoi(run.err.substr(run.err.rfind(' ', at - 1) + 1));
  }
};

// The link goes quiet after a burst: its frames are in the archive within a second, and a kill
// then loses none of them.
TEST_P(LiveArchiveCliTest, FramesBeforeAQuietLinkAreArchivedWithinASecond) {
  const TestTnc tnc({TncSession{{TncSend{LongFrames(20), 1 << 16, milliseconds(0)}}, false}});
  auto decoder = Receive(tnc, Name(), 30);
  ASSERT_TRUE(WaitFor([&] { return CsvRows() == 20; })) << decoder->ErrSoFar();
  EXPECT_TRUE(WaitFor([&] { return CountFrames() == 20; }, milliseconds(3000)))
      << CountFrames() << " of 20 archived" << decoder->ErrSoFar();
  ::kill(decoder->pid(), SIGKILL);
  const ProcessEnd end = decoder->Wait(seconds(10));
  EXPECT_EQ(end.killedBy, SIGKILL);
  EXPECT_EQ(CountFrames(), 20);
}

INSTANTIATE_TEST_SUITE_P(Stores, LiveArchiveCliTest,
                         ::testing::Values(Store::Sqlite, Store::Postgres), StoreName);

using SqliteLiveArchiveCliTest = LiveArchiveCliTest;

// Another process holds the archive's lock for a while in the middle of a pass: outputs and the
// recording go on at the link's pace, and the frames kept meanwhile go in once it is released.
TEST_P(SqliteLiveArchiveCliTest, ALockedArchiveNeverHoldsReceptionUp) {
  ASSERT_NE(Open().archive, nullptr);
  // Ten frames, then twenty more in pieces over about two seconds.
  const Bytes frames = LongFrames(30);
  const std::size_t firstTen = LongFrames(10).size();
  const TestTnc tnc({TncSession{
      {TncSend{Bytes(frames.begin(), frames.begin() + firstTen), 1 << 16, milliseconds(1500)},
       TncSend{Bytes(frames.begin() + firstTen, frames.end()), 256, milliseconds(40)}},
      false}});
  auto decoder = Receive(tnc, Name(), 8);
  ASSERT_TRUE(WaitFor([&] { return CountFrames() == 10; }, milliseconds(2400)))
      << decoder->ErrSoFar();
  SqliteLock lock(Name());
  // Every frame reaches the CSV while the lock is held (the archive's busy timeout is a minute).
  EXPECT_TRUE(WaitFor([&] { return CsvRows() == 30; }, milliseconds(6000)))
      << CsvRows() << " rows while the archive was locked" << decoder->ErrSoFar();
  EXPECT_EQ(CountFrames(), 10);
  lock.Release();
  EXPECT_TRUE(WaitFor([&] { return CountFrames() == 30; })) << decoder->ErrSoFar();
  const ProcessEnd end = decoder->Wait(seconds(30));
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_NE(end.err.find(", 30 frames archived, 0 already there"), std::string::npos) << end.err;
}

// The archive cannot be made when the run starts (its folder is missing): the TNC is received
// and recorded, the reason said once, and the archive made as soon as it can be.
TEST_P(SqliteLiveArchiveCliTest, AnArchiveThatCannotBeOpenedAtTheStartIsTriedAgain) {
  const std::string later = (folder_ / "later/mission.sqlite").string();
  const TestTnc tnc({TncSession{{TncSend{LongFrames(20), 512, milliseconds(50)}}, false}});
  auto decoder = Receive(tnc, later, 8);
  ASSERT_TRUE(WaitFor([&] { return CsvRows() > 0; })) << decoder->ErrSoFar();
  ASSERT_TRUE(WaitFor([&] {
    return decoder->ErrSoFar().find("Cannot open the archive \"" + later + "\"") !=
           std::string::npos;
  })) << decoder->ErrSoFar();
  // Retried a few times before the folder comes; the reason is not said again.
  std::this_thread::sleep_for(milliseconds(2500));
  std::filesystem::create_directory(folder_ / "later");
  const ProcessEnd end = decoder->Wait(seconds(30));
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_EQ(Count(end.err, "Cannot open the archive"), 1) << end.err;
  EXPECT_NE(end.err.find("takes frames again"), std::string::npos) << end.err;
  EXPECT_NE(end.err.find(", 20 frames archived, 0 already there"), std::string::npos) << end.err;
  EXPECT_EQ(tnc.ConnectionsAccepted(), 1);
  EXPECT_EQ(RecordedFrames(), 20);
}

// A file that is not an archive is refused, said once and never written; the pass is received
// and recorded all the same, and the run ends incomplete naming what was not archived.
TEST_P(SqliteLiveArchiveCliTest, ARefusedArchiveStillLetsThePassBeRecorded) {
  const std::string text(5000, 'x');
  WriteFileBytes(Name(), Bytes(text.begin(), text.end()));
  const TestTnc tnc({TncSession{{TncSend{LongFrames(20), 1 << 16, milliseconds(0)}}, false}});
  auto decoder = Receive(tnc, Name(), 4);
  const ProcessEnd end = decoder->Wait(seconds(30));
  EXPECT_EQ(end.exitCode, 1) << end.err;
  EXPECT_EQ(Count(end.err, "Cannot open the archive \"" + Name() + "\""), 1) << end.err;
  EXPECT_NE(end.err.find("20 frames received from 2026-11-02 06:00:00 to 2026-11-02 06:00:19 are "
                         "not in the archive \"" +
                         Name() + "\"; the recording \"" + Out("pass.kss") + "\" holds them"),
            std::string::npos)
      << end.err;
  EXPECT_EQ(RecordedFrames(), 20);
  EXPECT_EQ(CsvRows(), 20);
  EXPECT_EQ(ReadFileBytes(Name()), text);
}

// Still locked when the run ends: the end waits a few seconds, then names the frames not
// archived and the command; that command, once the lock is gone, adds every one of them.
TEST_P(SqliteLiveArchiveCliTest, FramesLeftOutAtTheEndAreAddedByTheCommandGiven) {
  ASSERT_NE(Open().archive, nullptr);
  auto lock = std::make_unique<SqliteLock>(Name());
  const TestTnc tnc({TncSession{{TncSend{LongFrames(15), 1 << 16, milliseconds(0)}}, false}});
  auto decoder = Receive(tnc, Name(), 2);
  const ProcessEnd end = decoder->Wait(seconds(30));
  EXPECT_EQ(end.exitCode, 1) << end.err;
  EXPECT_NE(end.err.find("15 frames received from 2026-11-02 06:00:00 to 2026-11-02 06:00:14 are "
                         "not in the archive"),
            std::string::npos)
      << end.err;
  lock.reset();
  const std::vector<std::string> advice = AdviceArguments(end.err);
  ASSERT_EQ(advice, (std::vector<std::string>{"--archive", Name(), Out("pass.kss")})) << end.err;
  const CliRun added = RunDecoder(advice);
  EXPECT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(CountFrames(), 15);
}

INSTANTIATE_TEST_SUITE_P(Stores, SqliteLiveArchiveCliTest, ::testing::Values(Store::Sqlite),
                         StoreName);

// A PostgreSQL server that cannot be reached at the start: the pass is received and recorded.
using LiveArchiveCliMessages = ScratchFolderTest;

TEST_F(LiveArchiveCliMessages, AnUnreachableServerStillLetsThePassBeRecorded) {
  const RefusingPort refusing;
  const std::string uri =
      "postgresql://station:s3cret@127.0.0.1:" + std::to_string(refusing.port()) + "/mission";
  const TestTnc tnc({TncSession{{TncSend{LongFrames(5), 1 << 16, milliseconds(0)}}, false}});
  const std::string recording = (folder_ / "pass.kss").string();
  const CliRun run = RunDecoder({"--tnc", "127.0.0.1:" + std::to_string(tnc.port()), "--duration",
                                 "3", "--archive", uri, "--record-capture", recording});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(tnc.ConnectionsAccepted(), 1) << run.err;
  EXPECT_EQ(Count(run.err, "Cannot open the archive"), 1) << run.err;
  EXPECT_NE(run.err.find("5 frames received from 2026-11-02 06:00:00 to 2026-11-02 06:00:04 are "
                         "not in the archive"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
  EXPECT_GT(std::filesystem::file_size(recording), 0U);
}

}  // namespace
}  // namespace quorvane::testing
