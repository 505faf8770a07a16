// The live run in this process against the test TNC on loopback: what arrives in pieces, with
// garbage, across a reconnect or cut by a closing peer is recorded, and the recording read
// back as a file gives the same CSV and dump byte for byte.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "capture/kiss_splitter.h"
#include "cli/decode_run.h"
#include "cli/live_decode_run.h"
#include "cli_fixtures.h"
#include "cli_harness.h"
#include "support/test_tnc.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using cli::DecodeOptions;
using cli::LiveRunControls;

std::chrono::sys_seconds Noon() {
  using namespace std::chrono;
  return sys_days{year{2026} / December / 13} + hours{12};
}

// The tag the run adds with its clock stopped at noon: 09, the text, a line feed.
Bytes Stamp() {
  Bytes chunk = TextTimeTag("2026-12-13 12:00:00");
  chunk.back() = 0x0A;
  return chunk;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// Capture() without its leading C0: what a TNC sends for a few frames.
Bytes Frames(std::initializer_list<Bytes> chunks) {
  const Bytes capture = Capture(chunks);
  return Slice(capture, 1, capture.size());
}

const Bytes kTag = TextTimeTag("2024-05-14 09:12:05");
const Bytes kLaterTag = TextTimeTag("2024-05-14 09:12:07");
const Bytes kShort = KnownShortFrame(3);
const Bytes kLong = KnownLongFrame();
const Bytes kBeacon = HexBytes("00 51 52 56 4E 31 20 C0 DB");

struct LiveOutputs {
  int exitCode = -1;
  std::string csv;
  std::string dump;
  std::string messages;
  Bytes recording;
};

struct LiveCase {
  const char* name;
  std::function<std::vector<TncSession>()> sessions;
  // What the recording holds afterwards, chunk by chunk.
  std::function<std::vector<Bytes>()> recorded;
  long long framesBeforeDrop;  // -1: the link never drops
};

void PrintTo(const LiveCase& liveCase, std::ostream* out) { *out << liveCase.name; }

class LiveDecodeTest : public CliTest {
 protected:
  // Receives from the test TNC until the recording holds `recordingSize` bytes (at most 5 s),
  // then stops the run as SIGTERM would, unless it ended by itself.
  LiveOutputs Receive(int port, std::size_t recordingSize) {
    DecodeOptions options;
    options.tncHost = "127.0.0.1";
    options.tncPort = port;
    options.maxRecords = 0;
    options.csvPath = PathOf("live.csv");
    options.dumpPath = PathOf("live.dump");
    options.recordCapturePath = PathOf("live.kss");
    int stop[2];
    EXPECT_EQ(::pipe2(stop, O_CLOEXEC), 0);
    LiveRunControls controls;
    controls.retryDelay = std::chrono::milliseconds(100);
    controls.connectTimeout = std::chrono::seconds(2);
    controls.stopFd = stop[0];
    controls.clock = Noon;

    LiveOutputs outputs;
    std::FILE* messages = std::tmpfile();
    std::atomic<bool> ended = false;
    std::thread run([&] {
      outputs.exitCode = cli::RunLiveDecode(options, '.', messages, controls);
      ended = true;
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto recorded = [&] {
      std::error_code missing;
      const auto size = fs::file_size(options.recordCapturePath, missing);
      return missing ? 0 : size;
    };
    while (!ended && recorded() < recordingSize && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(::write(stop[1], "s", 1), 1);
    run.join();
    ::close(stop[0]);
    ::close(stop[1]);
    outputs.messages = ReadStream(messages);
    outputs.csv = Read("live.csv");
    outputs.dump = Read("live.dump");
    const std::string recording = Read("live.kss");
    outputs.recording.assign(recording.begin(), recording.end());
    return outputs;
  }

  // The batch decoder on a capture file, with unlimited tables as the live run has.
  LiveOutputs DecodeFile(const std::string& capture) {
    DecodeOptions options;
    options.captures = {capture};
    options.maxRecords = 0;
    options.csvPath = PathOf("file.csv");
    options.dumpPath = PathOf("file.dump");
    std::FILE* messages = std::tmpfile();
    LiveOutputs outputs;
    outputs.exitCode = cli::RunDecode(options, '.', messages);
    outputs.messages = ReadStream(messages);
    outputs.csv = Read("file.csv");
    outputs.dump = Read("file.dump");
    return outputs;
  }

  static std::string ReadStream(std::FILE* stream) {
    std::rewind(stream);
    std::string text;
    char block[4096];
    while (const std::size_t n = std::fread(block, 1, sizeof block, stream)) text.append(block, n);
    std::fclose(stream);
    return text;
  }
};

class LiveCases : public LiveDecodeTest, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LiveCases, RecordsWhatArrivedAndReadsBackTheSame) {
  const std::vector<Bytes> chunks = GetParam().recorded();
  Bytes expectedRecording{0xC0};
  for (const Bytes& chunk : chunks) {
    const Bytes encoded = KissEncode(chunk);
    expectedRecording.insert(expectedRecording.end(), encoded.begin(), encoded.end());
  }
  const TestTnc tnc(GetParam().sessions());
  const LiveOutputs live = Receive(tnc.port(), expectedRecording.size());

  ASSERT_EQ(live.exitCode, cli::kExitLoaded) << live.messages;
  EXPECT_EQ(live.recording, expectedRecording);
  const long long frames = std::count_if(chunks.begin(), chunks.end(), [](const Bytes& chunk) {
    return !(chunk.size() >= 2 && chunk[0] == 9);
  });
  EXPECT_EQ(static_cast<long long>(SplitCrLfLines(live.dump).size()), frames);

  const LiveOutputs reread = DecodeFile(PathOf("live.kss"));
  ASSERT_EQ(reread.exitCode, cli::kExitLoaded) << reread.messages;
  EXPECT_EQ(live.csv, reread.csv);
  EXPECT_EQ(live.dump, reread.dump);

  const std::string address = "127.0.0.1:" + std::to_string(tnc.port());
  std::string statusLines = "quorvane-decode: connecting to " + address +
                            "\nquorvane-decode: receiving from " + address + ", 0 frames\n";
  if (GetParam().framesBeforeDrop >= 0) {
    statusLines +=
        "quorvane-decode: connection lost, retrying in 1 s\nquorvane-decode: "
        "connecting to " +
        address + "\nquorvane-decode: receiving from " + address + ", " +
        std::to_string(GetParam().framesBeforeDrop) + " frames\n";
  }
  EXPECT_EQ(live.messages.rfind(statusLines, 0), 0u) << live.messages;
  EXPECT_NE(live.messages.find("received " + std::to_string(frames) + " frames from " + address),
            std::string::npos)
      << live.messages;
}

const std::vector<Bytes> kTaggedChunks = {kTag, kShort, kLaterTag, kLong, kTag, kBeacon};

// The tagged capture once for every piece size from one byte up to its length; pauses after
// the smallest pieces let them arrive one by one.
std::vector<TncSession> EveryPieceSize() {
  const Bytes capture = Capture({kTag, kShort, kLaterTag, kLong, kTag, kBeacon});
  TncSession session;
  for (std::size_t size = 1; size <= capture.size(); ++size) {
    session.sends.push_back({capture, size, std::chrono::milliseconds(size <= 2 ? 1 : 0)});
  }
  return {session};
}

std::vector<Bytes> EveryPieceSizeRecorded() {
  const std::size_t sends = Capture({kTag, kShort, kLaterTag, kLong, kTag, kBeacon}).size();
  std::vector<Bytes> chunks;
  for (std::size_t i = 0; i < sends; ++i) {
    chunks.insert(chunks.end(), kTaggedChunks.begin(), kTaggedChunks.end());
  }
  return chunks;
}

// Noise before the first C0, a stray escape byte and junk between frames: each piece is a
// frame of its own to the chunk rules and gets a stamp.
std::vector<TncSession> Garbage() {
  return {{{{Join({HexBytes("41 42 C0"), Frames({kTag, kShort}), HexBytes("01 02 03 C0 DB C0"),
                   Frames({kTag, kLong})}),
             7}}}};
}

std::vector<Bytes> GarbageRecorded() {
  return {Stamp(), HexBytes("41 42"), kTag, kShort, Stamp(), HexBytes("01 02 03"),
          Stamp(), HexBytes("DB"),    kTag, kLong};
}

// The long frame starts on one connection and its rest comes on the next: the first part is
// dropped with the link, the rest is a piece of its own.
const Bytes kCutLong = Frames({kTag, kLong});
constexpr std::size_t kCut = 120;

std::vector<TncSession> SplitAcrossReconnect() {
  return {{{{Slice(kCutLong, 0, kCut)}}, true},
          {{{Join({Slice(kCutLong, kCut, kCutLong.size()), Frames({kTag, kShort})})}}}};
}

std::vector<Bytes> SplitAcrossReconnectRecorded() {
  Bytes rest;
  UnescapeKiss(Slice(kCutLong, kCut, kCutLong.size() - 1), rest);
  return {kTag, Stamp(), rest, kTag, kShort};
}

// The peer closes in the middle of a frame; the next connection starts afresh.
std::vector<TncSession> ClosedMidFrame() {
  const Bytes first = Frames({kTag, kShort, kLaterTag, kLong});
  return {{{{Slice(first, 0, first.size() - 60), 13, std::chrono::milliseconds(1)}}, true},
          {{{Frames({kTag, kLong, kTag, kShort})}}}};
}

std::vector<Bytes> ClosedMidFrameRecorded() {
  return {kTag, kShort, kLaterTag, kTag, kLong, kTag, kShort};
}

INSTANTIATE_TEST_SUITE_P(
    Links, LiveCases,
    ::testing::Values(LiveCase{"EveryPieceSize", EveryPieceSize, EveryPieceSizeRecorded, -1},
                      LiveCase{"GarbageBetweenFrames", Garbage, GarbageRecorded, -1},
                      LiveCase{"FrameSplitAcrossReconnect", SplitAcrossReconnect,
                               SplitAcrossReconnectRecorded, 0},
                      LiveCase{"PeerClosesMidFrame", ClosedMidFrame, ClosedMidFrameRecorded, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveDecodeTest, TaggedSampleGivesTheFileCsvAndDump) {
  const std::string sample = ReadFileBytes(QUORVANE_SAMPLE_CAPTURE);
  const TestTnc tnc({{{{Bytes(sample.begin(), sample.end()), 1500}}}});
  const LiveOutputs live = Receive(tnc.port(), sample.size());
  ASSERT_EQ(live.exitCode, cli::kExitLoaded) << live.messages;
  EXPECT_EQ(std::string(live.recording.begin(), live.recording.end()), sample);
  const LiveOutputs file = DecodeFile(QUORVANE_SAMPLE_CAPTURE);
  EXPECT_EQ(live.csv, file.csv);
  EXPECT_EQ(live.dump, file.dump);
  EXPECT_EQ(SplitCrLfLines(live.csv).size(), 241u) << "header and 240 long frames";
}

TEST_F(LiveDecodeTest, RefusedPortEndsTheRunWithoutARecording) {
  const RefusingPort refusing;
  const LiveOutputs live = Receive(refusing.port(), 1);
  EXPECT_EQ(live.exitCode, cli::kExitIncomplete);
  EXPECT_EQ(live.messages,
            "quorvane-decode: connecting to 127.0.0.1:" + std::to_string(refusing.port()) +
                "\nquorvane-decode: cannot connect to 127.0.0.1:" +
                std::to_string(refusing.port()) + ": Connection refused\n");
  EXPECT_FALSE(Exists("live.kss"));
  EXPECT_FALSE(Exists("live.csv"));
}

}  // namespace
}  // namespace quorvane::testing
