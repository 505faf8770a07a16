// The built decoder receiving from a test TNC: usage, the end by signal or --duration with the
// summary and exit 0, CSV rows on a pipe as frames arrive, and a recording that cannot be
// written.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli_harness.h"
#include "support/test_tnc.h"

namespace quorvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The decoder started with its standard output on a pipe and its standard error in a file.
class RunningDecoder {
 public:
  RunningDecoder(const std::vector<std::string>& arguments, const std::string& errPath) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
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
  ~RunningDecoder() {
    if (pid_ > 0 && exitCode_ == kRunning) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }

  // Reads standard output until it holds `lines` line ends or 5 s have passed.
  std::string ReadLines(std::size_t lines) {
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
  const std::string rows = decoder.ReadLines(241);
  EXPECT_TRUE(decoder.StillRunning()) << "the rows came before the end of the run";
  decoder.Signal(GetParam());
  EXPECT_EQ(decoder.Wait(), 0) << Read("err.txt");

  const CliRun fromFile = RunDecoder({"--max-records", "0", "--csv", "-", QUORVANE_SAMPLE_CAPTURE});
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(rows, fromFile.out);
  EXPECT_EQ(Read("pass.kss"), ReadFileBytes(QUORVANE_SAMPLE_CAPTURE));
  EXPECT_NE(Read("err.txt").find("quorvane-decode: received 368 frames from " + Tnc(tnc.port()) +
                                 ", 0 time tags added, 736 chunks"),
            std::string::npos)
      << Read("err.txt");
}

INSTANTIATE_TEST_SUITE_P(Signals, CliLiveTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Int" : "Term"; });

TEST_F(CliTest, LiveRunEndsAfterItsDuration) {
  const TestTnc tnc({});  // accepts and sends nothing
  RunningDecoder decoder(
      {"--tnc", Tnc(tnc.port()), "--duration", "1", "--record-capture", PathOf("quiet.kss")},
      PathOf("err.txt"));
  EXPECT_EQ(decoder.Wait(), 0) << Read("err.txt");
  EXPECT_NE(Read("err.txt").find("received 0 frames"), std::string::npos) << Read("err.txt");
  EXPECT_EQ(Read("quiet.kss"), "\xC0");
}

TEST_F(CliTest, RecordingThatCannotBeWrittenEndsTheRun) {
  const TestTnc tnc({});
  const CliRun run = RunDecoder({"--tnc", Tnc(tnc.port()), "--record-capture", "/dev/full"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Cannot write the recording \"/dev/full\": No space left on device."),
            std::string::npos)
      << run.err;
}

struct LiveUsageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

class LiveUsageTest : public CliTest, public ::testing::WithParamInterface<LiveUsageCase> {};

TEST_P(LiveUsageTest, ExitsWithTwoAndSaysWhy) {
  const CliRun run = RunDecoder(GetParam().arguments);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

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
        LiveUsageCase{"DurationZero", {"--tnc", "h:1", "--duration", "0"}, "--duration takes"},
        LiveUsageCase{"DurationWithoutTnc", {"--duration", "5", "a.kss"}, "--duration needs --tnc"},
        LiveUsageCase{"RecordingWithoutTnc",
                      {"--record-capture", "x.kss", "a.kss"},
                      "--record-capture needs --tnc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
