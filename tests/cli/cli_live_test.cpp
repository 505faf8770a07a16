// The built decoder receiving from a test TNC: usage, the end by signal or --duration with the
// summary and exit 0, CSV rows on a pipe as frames arrive, and a recording that cannot be
// written.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli_harness.h"
#include "support/test_tnc.h"

namespace quorvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The decoder started with its standard output on a pipe and its standard error in a file.
class RunningDecoder {
 public:
  // The pipe is made close-on-exec so the read end does not stay open in the decoder. dup2 clears
  // that flag on the copies placed at descriptors 1 and 2.
  RunningDecoder(const std::vector<std::string>& arguments, const std::string& errPath) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // The child sends standard error to a fresh file, so the test can read it after the end.
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      // execv needs writable char pointers, so the arguments are copied into strings that the
      // child owns.
      std::vector<std::string> words = arguments;
      std::string program = QUORVANE_DECODE_PATH;
      std::vector<char*> argv{program.data()};
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
  }
  // A decoder whose end was never collected by Wait is killed and reaped, so no child outlives the
  // test.
  ~RunningDecoder() {
    if (pid_ > 0 && exitCode_ == kRunning) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }

  // Reads standard output until it holds `lines` line ends or 5 s have passed.
  std::string ReadLines(std::size_t lines) {
    // The output gathers in out_text_ and the whole text is returned. It can hold more than the
    // lines asked for, or fewer after a timeout, end of file or a failed poll.
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (std::count(out_text_.begin(), out_text_.end(), '\n') < static_cast<long>(lines)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
      pollfd readable{out_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
      char block[4096];
      const ssize_t n = ::read(out_, block, sizeof block);
      if (n <= 0) break;
      out_text_.append(block, static_cast<std::size_t>(n));
    }
    return out_text_;
  }

  bool StillRunning() { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // The reader of standard output goes away.
  void CloseOutput() {
    if (out_ >= 0) ::close(out_);
    out_ = -1;
  }
  void Signal(int signal) { ::kill(pid_, signal); }

  // Waits up to 5 s for the end; the exit status, or -1 when it did not end by exit.
  int Wait() {
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > giveUp) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode_;
  }

 private:
  // -2 stands apart from the -1 that Wait returns when the decoder did not end by exit.
  static constexpr int kRunning = -2;
  pid_t pid_ = -1;
  int out_ = -1;
  int exitCode_ = kRunning;
  std::string out_text_;
};

std::string Tnc(int port) { return "127.0.0.1:" + std::to_string(port); }

Bytes SampleBytes() {
  const std::string sample = ReadFileBytes(QUORVANE_SAMPLE_CAPTURE);
  return Bytes(sample.begin(), sample.end());
}

class CliLiveTest : public CliTest, public ::testing::WithParamInterface<int> {};

TEST_P(CliLiveTest, CsvRowsReachAPipeAsFramesArriveAndASignalEndsTheRun) {
  const TestTnc tnc({{{{SampleBytes(), 4000, std::chrono::milliseconds(1)}}}});
  RunningDecoder decoder(
      {"--tnc", Tnc(tnc.port()), "--csv", "-", "--record-capture", PathOf("pass.kss")},
      PathOf("err.txt"));
  // These rows must arrive while the decoder still runs, which shows that rows are written as
  // frames come and not at the end.
  const std::string rows = decoder.ReadLines(241);
  EXPECT_TRUE(decoder.StillRunning()) << "the rows came before the end of the run";
  decoder.Signal(GetParam());
  EXPECT_EQ(decoder.Wait(), 0) << Read("err.txt");

  // A run over the same capture with no record limit must give exactly the rows that came live.
  const CliRun fromFile = RunDecoder({"--max-records", "0", "--csv", "-", QUORVANE_SAMPLE_CAPTURE});
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(rows, fromFile.out);
  // The recording must hold the received bytes exactly as the sample file holds them.
  EXPECT_EQ(Read("pass.kss"), ReadFileBytes(QUORVANE_SAMPLE_CAPTURE));
  EXPECT_NE(Read("err.txt").find("quorvane-decode: received 368 frames from " + Tnc(tnc.port()) +
                                 ", 0 time tags added, 736 chunks"),
            std::string::npos)
      << Read("err.txt");
}

INSTANTIATE_TEST_SUITE_P(Signals, CliLiveTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Int" : "Term"; });

TEST_F(CliTest, LiveRunEndsAfterItsDuration) {
  // The TNC sends nothing, so the run ends only through --duration.
  const TestTnc tnc({});  // accepts and sends nothing
  RunningDecoder decoder(
      {"--tnc", Tnc(tnc.port()), "--duration", "1", "--record-capture", PathOf("quiet.kss")},
      PathOf("err.txt"));
  EXPECT_EQ(decoder.Wait(), 0) << Read("err.txt");
  EXPECT_NE(Read("err.txt").find("received 0 frames"), std::string::npos) << Read("err.txt");
  // With no frames received, the recording holds a single C0.
  EXPECT_EQ(Read("quiet.kss"), "\xC0");
}

TEST_F(CliTest, RecordingThatCannotBeWrittenEndsTheRun) {
  const TestTnc tnc({});
  // Every write to /dev/full fails with ENOSPC, so recording ends the run with status 1.
  const CliRun run = RunDecoder({"--tnc", Tnc(tnc.port()), "--record-capture", "/dev/full"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Cannot write the recording \"/dev/full\": No space left on device."),
            std::string::npos)
      << run.err;
}

// The .invalid name is reserved: no resolver knows it.
TEST_F(CliTest, UnknownHostEndsTheRunNamingHostPortAndReason) {
  const CliRun run =
      RunDecoder({"--tnc", "tnc.quorvane.invalid:8001", "--record-capture", PathOf("never.kss")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot connect to tnc.quorvane.invalid:8001: "), std::string::npos)
      << run.err;
  // The connection fails before the recording is created, so no file is left.
  EXPECT_FALSE(Exists("never.kss"));
}

// Sizes of a file, polled until it reaches `bytes` or 10 s have passed.
bool WaitForFileSize(const std::string& path, std::uintmax_t bytes) {
  const auto giveUp = Clock::now() + std::chrono::seconds(10);
  std::error_code error;
  while (Clock::now() < giveUp) {
    if (std::filesystem::file_size(path, error) >= bytes && !error) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

Bytes RepeatedSample(int copies) {
  const Bytes one = SampleBytes();
  Bytes many;
  for (int copy = 0; copy < copies; ++copy) many.insert(many.end(), one.begin(), one.end());
  return many;
}

// Nobody reads standard output: the dump fills the pipe and the queue behind it, and the run
// still ends at the signal, reading its TNC all along and saying what it dropped.
TEST_F(CliTest, StalledReaderOfStandardOutputNeitherBlocksTheLinkNorTheEnd) {
  // With 40 copies of the sample, 40 × 368 = 14720 frames must be received in all.
  const int copies = 40;
  const TestTnc tnc({{{{RepeatedSample(copies)}}}});
  RunningDecoder decoder(
      {"--tnc", Tnc(tnc.port()), "--dump", "-", "--record-capture", PathOf("pass.kss")},
      PathOf("err.txt"));
  // The recording grows only while the link is read.
  ASSERT_TRUE(WaitForFileSize(PathOf("pass.kss"), copies * (SampleBytes().size() - 1)))
      << Read("err.txt");
  const auto signalled = Clock::now();
  decoder.Signal(SIGTERM);
  // Status 1 comes from the failed write to "-". It must arrive within 3 s of SIGTERM even though
  // the pipe is full.
  EXPECT_EQ(decoder.Wait(), 1) << Read("err.txt");
  EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(3));
  EXPECT_NE(Read("err.txt").find("Cannot write \"-\": "), std::string::npos) << Read("err.txt");
  EXPECT_NE(Read("err.txt").find("dropped because the reader did not keep up"), std::string::npos)
      << Read("err.txt");
  EXPECT_NE(Read("err.txt").find("received " + std::to_string(copies * 368) + " frames"),
            std::string::npos)
      << Read("err.txt");
}

struct FifoCase {
  const char* name;
  const char* option;
  const char* message;
};

void PrintTo(const FifoCase& fifo, std::ostream* out) { *out << fifo.name; }

class LiveFifoTest : public CliTest, public ::testing::WithParamInterface<FifoCase> {};

// A FIFO that nobody reads would hold the run in its open for ever.
TEST_P(LiveFifoTest, WithoutAReaderEndsTheRunAtOnceNamingIt) {
  const TestTnc tnc({});
  ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
  std::vector<std::string> arguments = {"--tnc", Tnc(tnc.port()), GetParam().option,
                                        PathOf("fifo")};
  // Outputs other than the recording get a regular recording file beside them, so the FIFO is the
  // only output that cannot be opened.
  if (std::string(GetParam().option) != "--record-capture") {
    arguments.insert(arguments.end(), {"--record-capture", PathOf("pass.kss")});
  }
  RunningDecoder decoder(arguments, PathOf("err.txt"));
  EXPECT_EQ(decoder.Wait(), 1) << Read("err.txt");
  EXPECT_NE(Read("err.txt").find("\"" + PathOf("fifo") + "\": " + GetParam().message),
            std::string::npos)
      << Read("err.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, LiveFifoTest,
    ::testing::Values(FifoCase{"Csv", "--csv", "no process is reading from it"},
                      FifoCase{"Dump", "--dump", "no process is reading from it"},
                      FifoCase{"Recording", "--record-capture",
                               "a recording must be a file or a device, not a FIFO or socket"}),
    [](const auto& info) { return std::string(info.param.name); });

// The live outputs are written through temporary files too, and a signal that ends the process
// at once removes them, as it does in a run over files.
struct LiveSignalCase {
  const char* name;
  int signal;  // 0: the reader of standard output goes away
  const char* message;
};

void PrintTo(const LiveSignalCase& signal, std::ostream* out) { *out << signal.name; }

class LiveSignalTest : public CliTest, public ::testing::WithParamInterface<LiveSignalCase> {};

TEST_P(LiveSignalTest, RemovesTheTemporaryOutputsAndSaysSo) {
  const TestTnc tnc({{{{RepeatedSample(50), 4000, std::chrono::milliseconds(2)}}}});
  RunningDecoder decoder({"--tnc", Tnc(tnc.port()), "--csv", "-", "--dump", PathOf("pass.dump"),
                          "--record-capture", PathOf("pass.kss")},
                         PathOf("err.txt"));
  // Two lines on the pipe show that output has begun, which is when the dump's temporary file
  // should exist.
  ASSERT_NE(decoder.ReadLines(2), "") << Read("err.txt");
  bool temporaryExists = false;
  for (const auto& name : DirectoryEntries()) {
    temporaryExists |= name.rfind("pass.dump.tmp", 0) == 0;
  }
  EXPECT_TRUE(temporaryExists) << "the dump is written through a temporary file";

  // Closing the read end makes the decoder's next write to standard output raise SIGPIPE. That is
  // why case 0 expects 128 + SIGPIPE.
  const int signal = GetParam().signal == 0 ? SIGPIPE : GetParam().signal;
  if (GetParam().signal == 0) {
    decoder.CloseOutput();
  } else {
    decoder.Signal(signal);
  }
  EXPECT_EQ(decoder.Wait(), 128 + signal) << Read("err.txt");
  EXPECT_NE(Read("err.txt").find(GetParam().message), std::string::npos) << Read("err.txt");
  // Only the error file and the recording may remain: the CSV and dump outputs and their temporary
  // files are gone.
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"err.txt", "pass.kss"}));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, LiveSignalTest,
    ::testing::Values(
        LiveSignalCase{"Hup", SIGHUP, "hung up (SIGHUP); unfinished output files were removed"},
        LiveSignalCase{"PipeClosed", 0, "(SIGPIPE); unfinished output files were removed"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LiveUsageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const LiveUsageCase& usage, std::ostream* out) { *out << usage.name; }

class LiveUsageTest : public CliTest, public ::testing::WithParamInterface<LiveUsageCase> {};

TEST_P(LiveUsageTest, ExitsWithTwoAndSaysWhy) {
  const CliRun run = RunDecoder(GetParam().arguments);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// Each case must be refused with status 2 before any connection. Paths such as pass.kss and
// ./pass.kss, or x/../p.kss and p.kss, must be recognised as naming the same file.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveUsageTest,
    ::testing::Values(
        LiveUsageCase{"ReportWithTnc",
                      {"--tnc", "127.0.0.1:8001", "--report", "r.tlm"},
                      "--report cannot be used with --tnc"},
        LiveUsageCase{"CapturesWithTnc",
                      {"--tnc", "127.0.0.1:8001", "a.kss"},
                      "--tnc takes no capture files"},
        LiveUsageCase{"NoPort", {"--tnc", "localhost"}, "--tnc takes HOST:PORT, not localhost"},
        LiveUsageCase{"PortZero", {"--tnc", "localhost:0"}, "--tnc takes HOST:PORT"},
        LiveUsageCase{"PortPastRange", {"--tnc", "localhost:65536"}, "--tnc takes HOST:PORT"},
        LiveUsageCase{"NoHost", {"--tnc", ":8001"}, "--tnc takes HOST:PORT"},
        LiveUsageCase{"RecordingIsTheCsv",
                      {"--tnc", "h:1", "--csv", "pass.kss", "--record-capture", "./pass.kss"},
                      "--record-capture and --csv name the same file"},
        LiveUsageCase{"RecordingIsTheDump",
                      {"--tnc", "h:1", "--dump", "x/../p.kss", "--record-capture", "p.kss"},
                      "--record-capture and --dump name the same file"},
        LiveUsageCase{"DurationZero", {"--tnc", "h:1", "--duration", "0"}, "--duration takes"},
        LiveUsageCase{"DurationWithoutTnc", {"--duration", "5", "a.kss"}, "--duration needs --tnc"},
        LiveUsageCase{"RecordingWithoutTnc",
                      {"--record-capture", "x.kss", "a.kss"},
                      "--record-capture needs --tnc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
