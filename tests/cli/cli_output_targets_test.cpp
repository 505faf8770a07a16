// Where an output goes when its name is not an ordinary file: a name of the decoder's own
// standard output is written through that descriptor exactly as "-" is (a log the caller appends
// to keeps what it held and stays the same file; a pipe gets the bytes), a descriptor of another
// process is written at the end of the file it names, and a FIFO with a reader gets the bytes as
// a pipe does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "cli_fixtures.h"
#include "cli_harness.h"
#include "decoder_process.h"

namespace quorvane::testing {
namespace {

Bytes SmallPass() {
  return Capture({TextTimeTag("2024-05-14 09:12:05"), KnownShortFrame(3), KnownLongFrame(),
                  TextTimeTag("2024-05-14 09:12:15"), KnownLongFrame()});
}

// Everything that can be read from `fd` until its writer closes it.
std::string ReadToEnd(int fd) {
  std::string text;
  char block[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, block, sizeof block)) > 0) text.append(block, static_cast<size_t>(got));
  return text;
}

enum class Target {
  RegularFile,          // the output is replaced as before
  StdoutToAppendedLog,  // the name is a link to standard output, which is a log opened for append
  StdoutToPipe,         // the same name while standard output is a pipe
  FifoWithReader,       // a FIFO that a reader holds open
  CallersAppendedLog,   // /proc/PID/fd/N of the calling process, a log it holds open for append
  CallersLog,           // the same for a log it holds open for writing without append
};

struct TargetCase {
  const char* name;
  Target target;
  const char* outputName;  // for the descriptor cases
};

void PrintTo(const TargetCase& target, std::ostream* out) { *out << target.name; }

const char* const kOutputOptions[] = {"--csv", "--dump", "--report", "--to-kss"};

class OutputTargetTest : public CliTest,
                         public ::testing::WithParamInterface<std::tuple<TargetCase, const char*>> {
};

TEST_P(OutputTargetTest, GetsTheBytesOfStandardOutputAndKeepsWhatWasThere) {
  const auto& [target, option] = GetParam();
  const std::string capture = WriteCapture("pass.kss", SmallPass());
  // --to-kss takes no "-", so what each output holds is taken from a file of its own.
  const CliRun reference = RunDecoder({option, PathOf("expected"), capture});
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  CliRun expected;
  expected.out = Read("expected");
  std::filesystem::remove(PathOf("expected"));
  ASSERT_FALSE(expected.out.empty());

  switch (target.target) {
    case Target::RegularFile: {
      WriteFileBytes(PathOf("out"), Bytes{'o', 'l', 'd'});
      const CliRun run = RunDecoder({option, PathOf("out"), capture});
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(Read("out"), expected.out);
      break;
    }
    case Target::StdoutToAppendedLog: {
      const std::string earlier = "a line the caller logged before\n";
      WriteFileBytes(PathOf("run.log"), Bytes(earlier.begin(), earlier.end()));
      struct stat before {};
      ASSERT_EQ(::stat(PathOf("run.log").c_str(), &before), 0);
      ProcessSetup setup;
      setup.stdoutPath = PathOf("run.log");  // opened for append, as ">>" does
      DecoderProcess process({option, target.outputName, capture}, setup);
      const ProcessEnd end = process.Wait(std::chrono::seconds(20));
      EXPECT_EQ(end.exitCode, 0) << end.err;
      EXPECT_EQ(Read("run.log"), earlier + expected.out);
      struct stat after {};
      ASSERT_EQ(::stat(PathOf("run.log").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << "the log was replaced by another file";
      EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"pass.kss", "run.log"}));
      break;
    }
    case Target::StdoutToPipe: {
      ProcessSetup setup;
      setup.stdoutToPipe = true;
      DecoderProcess process({option, target.outputName, capture}, setup);
      const std::string received = ReadToEnd(process.stdoutPipe());
      const ProcessEnd end = process.Wait(std::chrono::seconds(20));
      EXPECT_EQ(end.exitCode, 0) << end.err;
      EXPECT_EQ(received, expected.out);
      break;
    }
    case Target::FifoWithReader: {
      ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
      auto received = std::async(std::launch::async, [this] { return Read("fifo"); });
      const CliRun run = RunDecoder({option, PathOf("fifo"), capture});
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(received.get(), expected.out);
      struct stat info {};
      ASSERT_EQ(::lstat(PathOf("fifo").c_str(), &info), 0);
      EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
      break;
    }
    case Target::CallersAppendedLog:
    case Target::CallersLog: {
      const std::string earlier = "a line the caller logged before\n";
      WriteFileBytes(PathOf("run.log"), Bytes(earlier.begin(), earlier.end()));
      // This test process is the caller: the decoder is given one of its descriptors by name.
      const int append = target.target == Target::CallersAppendedLog ? O_APPEND : 0;
      const int held = ::open(PathOf("run.log").c_str(), O_WRONLY | append | O_CLOEXEC);
      ASSERT_GE(held, 0);
      struct stat before {};
      ASSERT_EQ(::fstat(held, &before), 0);
      const std::string name =
          "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(held);
      const CliRun run = RunDecoder({option, name, capture});
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(Read("run.log"), earlier + expected.out);
      struct stat after {};
      ASSERT_EQ(::stat(PathOf("run.log").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << "the log was replaced by another file";
      EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"pass.kss", "run.log"}));
      ::close(held);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OutputTargetTest,
    ::testing::Combine(
        ::testing::Values(TargetCase{"RegularFile", Target::RegularFile, ""},
                          TargetCase{"DevStdoutToLog", Target::StdoutToAppendedLog, "/dev/stdout"},
                          TargetCase{"DevFd1ToLog", Target::StdoutToAppendedLog, "/dev/fd/1"},
                          TargetCase{"ProcSelfFd1ToLog", Target::StdoutToAppendedLog,
                                     "/proc/self/fd/1"},
                          TargetCase{"DevStdoutToPipe", Target::StdoutToPipe, "/dev/stdout"},
                          TargetCase{"DevFd1ToPipe", Target::StdoutToPipe, "/dev/fd/1"},
                          TargetCase{"FifoWithReader", Target::FifoWithReader, ""},
                          TargetCase{"CallersAppendedLog", Target::CallersAppendedLog, ""},
                          TargetCase{"CallersLog", Target::CallersLog, ""}),
        ::testing::ValuesIn(kOutputOptions)),
    [](const auto& info) {
      std::string option = std::get<1>(info.param) + 2;
      option.erase(std::remove(option.begin(), option.end(), '-'), option.end());
      return std::string(std::get<0>(info.param).name) + "_" + option;
    });

// A link of the caller's own pointing at the decoder's standard output is such a name too.
TEST_F(CliTest, LinkToDevStdoutIsWrittenThroughTheDescriptor) {
  const std::string capture = WriteCapture("pass.kss", SmallPass());
  const CliRun expected = RunDecoder({"--csv", "-", capture});
  ASSERT_EQ(expected.exitCode, 0) << expected.err;
  std::filesystem::create_symlink("/dev/stdout", PathOf("to-stdout"));
  const std::string earlier = "kept\n";
  WriteFileBytes(PathOf("run.log"), Bytes(earlier.begin(), earlier.end()));
  ProcessSetup setup;
  setup.stdoutPath = PathOf("run.log");
  DecoderProcess process({"--csv", PathOf("to-stdout"), capture}, setup);
  const ProcessEnd end = process.Wait(std::chrono::seconds(20));
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_EQ(Read("run.log"), earlier + expected.out);
}

}  // namespace
}  // namespace quorvane::testing
