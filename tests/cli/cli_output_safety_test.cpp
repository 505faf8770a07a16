// Outputs never destroy inputs or each other, closed standard streams are not taken over by
// output files, and an interrupted run, or one that meets the file size limit, leaves no
// temporary file.
#include <signal.h>
#include <unistd.h>

#include "cli_fixtures.h"
#include "cli_harness.h"
#include "decoder_process.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

Bytes OnePassCapture() {
  return Capture({TextTimeTag("2024-05-14 09:12:05"), KnownShortFrame(3), KnownLongFrame()});
}

struct CollisionCase {
  const char* name;
  // "CAP" is the capture pass.kss, "DIR" the test's directory; other words are taken as they are.
  std::vector<std::string> arguments;
  const char* linkToCapture;       // "sym" or "hard": makes DIR/link.kss name the capture
  std::vector<std::string> named;  // what the message must name
  const char* stdoutToCapture = nullptr;
};

class CollisionTest : public CliTest, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(CollisionTest, RefusesWithTwoNamingBothAndWritesNothing) {
  const CollisionCase& c = GetParam();
  const Bytes captureBytes = OnePassCapture();
  const std::string capture = WriteCapture("pass.kss", captureBytes);
  fs::create_directory(dir_ / "sub");
  if (std::string(c.linkToCapture) == "sym") fs::create_symlink(capture, dir_ / "link.kss");
  if (std::string(c.linkToCapture) == "hard") fs::create_hard_link(capture, dir_ / "link.kss");
  const auto before = DirectoryEntries();

  std::vector<std::string> arguments;
  for (std::string word : c.arguments) {
    if (word == "CAP") word = capture;
    if (word.rfind("DIR/", 0) == 0) word = (dir_ / word.substr(4)).string();
    arguments.push_back(word);
  }
  ProcessSetup setup;
  if (c.stdoutToCapture) setup.stdoutPath = capture;
  const ProcessEnd end = DecoderProcess(arguments, setup).Wait();

  EXPECT_EQ(end.exitCode, 2) << end.err;
  EXPECT_NE(end.err.find("Refusing to write"), std::string::npos) << end.err;
  for (std::string name : c.named) {
    if (name == "CAP") name = capture;
    if (name.rfind("DIR/", 0) == 0) name = (dir_ / name.substr(4)).string();
    EXPECT_NE(end.err.find("\"" + name + "\""), std::string::npos) << name << " in " << end.err;
  }
  EXPECT_EQ(Read("pass.kss"), std::string(captureBytes.begin(), captureBytes.end()));
  EXPECT_EQ(DirectoryEntries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionTest,
    ::testing::Values(
        CollisionCase{"CaptureAsCsv", {"--csv", "CAP", "CAP"}, "", {"CAP"}},
        CollisionCase{"ArchiveAsCsv",
                      {"--archive", "DIR/a.sqlite", "--csv", "DIR/a.sqlite", "CAP"},
                      "",
                      {"DIR/a.sqlite"}},
        CollisionCase{"ArchiveWalAsDumpOfItsRange",
                      {"--archive", "DIR/a.sqlite", "--from", "2024-05-14", "--dump",
                       "DIR/sub/../a.sqlite-wal"},
                      "",
                      {"DIR/sub/../a.sqlite-wal", "DIR/a.sqlite-wal"}},
        CollisionCase{
            "CaptureAsStreamedCsv", {"--max-records", "0", "--csv", "CAP", "CAP"}, "", {"CAP"}},
        CollisionCase{"CaptureAsReport", {"--report", "CAP", "CAP"}, "", {"CAP"}},
        CollisionCase{"CaptureAsDump", {"--dump", "CAP", "CAP"}, "", {"CAP"}},
        CollisionCase{"CaptureByAnotherPath",
                      {"--csv", "DIR/sub/../pass.kss", "CAP"},
                      "",
                      {"DIR/sub/../pass.kss", "CAP"}},
        CollisionCase{"SymbolicLinkToCapture",
                      {"--csv", "DIR/link.kss", "CAP"},
                      "sym",
                      {"DIR/link.kss", "CAP"}},
        CollisionCase{"HardLinkToCapture",
                      {"--dump", "DIR/link.kss", "CAP"},
                      "hard",
                      {"DIR/link.kss", "CAP"}},
        CollisionCase{"CaptureLaterInTheBatch",
                      {"--csv", "DIR/link.kss", "DIR/other.kss", "CAP"},
                      "sym",
                      {"DIR/link.kss", "CAP"}},
        CollisionCase{"TwoOutputsOneNewFile",
                      {"--csv", "DIR/x.csv", "--dump", "DIR/x.csv", "CAP"},
                      "",
                      {"DIR/x.csv"}},
        CollisionCase{"TwoOutputsOneFileByTwoPaths",
                      {"--csv", "DIR/x.csv", "--report", "DIR/sub/../x.csv", "CAP"},
                      "",
                      {"DIR/x.csv", "DIR/sub/../x.csv"}},
        CollisionCase{
            "TwoOutputsOnStandardOutput", {"--csv", "-", "--dump", "-", "CAP"}, "", {"-"}},
        CollisionCase{
            "StandardOutputIsTheCapture", {"--csv", "-", "CAP"}, "", {"-", "CAP"}, "yes"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run with standard streams closed must not write one output into another: the decoder
// fills closed descriptors before it opens any file.
struct ClosedCase {
  const char* name;
  std::vector<int> closed;
  std::vector<std::string> extraCaptures;  // after the capture
  int exitCode;
};

class ClosedDescriptorTest : public CliTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedDescriptorTest, OutputFilesHoldOnlyTheirOwnBytes) {
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());
  const CliRun reference = RunDecoder({"--max-records", "0", "--csv", PathOf("ref.csv"), capture});
  ASSERT_EQ(reference.exitCode, 0) << reference.err;

  std::vector<std::string> arguments = {"--max-records",  "0", "--dump", "-", "--csv",
                                        PathOf("out.csv")};
  arguments.push_back(capture);
  arguments.insert(arguments.end(), GetParam().extraCaptures.begin(),
                   GetParam().extraCaptures.end());
  ProcessSetup setup;
  setup.closedDescriptors = GetParam().closed;
  const ProcessEnd end = DecoderProcess(arguments, setup).Wait();

  EXPECT_EQ(end.exitCode, GetParam().exitCode) << end.err;
  EXPECT_EQ(Read("out.csv"), Read("ref.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedDescriptorTest,
    ::testing::Values(ClosedCase{"StdoutAndStderr", {1, 2}, {}, 0},
                      ClosedCase{"StderrWithAnError", {2}, {"/nonexistent/missing.kss"}, 1},
                      ClosedCase{"AllThree", {0, 1, 2}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The decoder is held inside its run by a full pipe on standard output, with the streamed CSV's
// temporary file open; then the signal arrives.
struct SignalCase {
  const char* name;
  int signal;  // 0: the reader closes the pipe, which raises SIGPIPE in the writer
  const char* message;
};

class SignalTest : public CliTest, public ::testing::WithParamInterface<SignalCase> {};

// The dump of enough frames to standard output that it outgrows a pipe and the decoder blocks
// writing it, after the options given.
std::vector<std::string> DumpingManyFrames(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--max-records", "0", "--dump", "-"});
  for (int copy = 0; copy < 20; ++copy) arguments.push_back(QUORVANE_SAMPLE_CAPTURE);
  return arguments;
}

TEST_P(SignalTest, RemovesTemporaryFilesAndExitsWithTheSignalsStatus) {
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());
  const std::vector<std::string> arguments = DumpingManyFrames({"--csv", PathOf("out.csv")});
  ProcessSetup setup;
  setup.stdoutToPipe = true;
  DecoderProcess process(arguments, setup);

  char first = 0;
  ASSERT_EQ(::read(process.stdoutPipe(), &first, 1), 1) << "the dump never started";
  bool temporaryExists = false;
  for (const auto& name : DirectoryEntries()) temporaryExists |= name.rfind("out.csv.tmp", 0) == 0;
  EXPECT_TRUE(temporaryExists) << "the streamed CSV is written through a temporary file";

  if (GetParam().signal == 0) {
    process.CloseStdoutPipe();
  } else {
    ::kill(process.pid(), GetParam().signal);
  }
  const ProcessEnd end = process.Wait();
  const int signal = GetParam().signal == 0 ? SIGPIPE : GetParam().signal;
  EXPECT_EQ(end.exitCode, 128 + signal) << end.err;
  EXPECT_NE(end.err.find(GetParam().message), std::string::npos) << end.err;
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"pass.kss"});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(SignalCase{"Term", SIGTERM, "terminated (SIGTERM)"},
                                           SignalCase{"Int", SIGINT, "interrupted (SIGINT)"},
                                           SignalCase{"Hup", SIGHUP, "hung up (SIGHUP)"},
                                           SignalCase{"PipeClosed", 0, "(SIGPIPE)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, ReplacingAPrivateFileKeepsItPrivate) {
  const std::string capture = WriteCapture("pass.kss", OnePassCapture());
  WriteFileBytes(PathOf("pass.csv"), Bytes{'o', 'l', 'd'});
  fs::permissions(PathOf("pass.csv"), fs::perms::owner_read | fs::perms::owner_write);
  const CliRun run = RunDecoder({"--csv", PathOf("pass.csv"), capture});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(fs::status(PathOf("pass.csv")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Read("pass.csv").rfind("time;", 0), 0u);
}

}  // namespace
}  // namespace quorvane::testing

namespace quorvane::testing {
namespace {

// A capture named "-" is standard input, and standard input is an input like any other: an
// output onto the file it comes from is refused.
TEST_F(CliTest, CaptureNamedDashIsStandardInput) {
  const std::string capture = WriteCapture(
      "pass.kss",
      Capture({TextTimeTag("2024-05-14 09:12:05"), KnownShortFrame(3), KnownLongFrame()}));
  const CliRun fromPath = RunDecoder({"--csv", PathOf("path.csv"), "--dump", "-", capture});
  ASSERT_EQ(fromPath.exitCode, 0) << fromPath.err;

  ProcessSetup setup;
  setup.stdinPath = capture;
  DecoderProcess process({"--csv", PathOf("stdin.csv"), "--dump", "-", "-"}, setup);
  const ProcessEnd end = process.Wait(std::chrono::seconds(20));
  EXPECT_EQ(end.exitCode, 0) << end.err;
  EXPECT_EQ(end.out, fromPath.out);
  EXPECT_EQ(Read("stdin.csv"), Read("path.csv"));

  DecoderProcess ontoInput({"--csv", capture, "-"}, setup);
  const ProcessEnd refused = ontoInput.Wait(std::chrono::seconds(20));
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_NE(refused.err.find("is the same file as the capture \"-\""), std::string::npos)
      << refused.err;
}

// `quorvane-decode --csv - pass.kss | head`: the reader leaving early is an ordinary end for a
// filter; there is nothing to report when no file had to be removed.
TEST_F(CliTest, ReaderOfStandardOutputLeavingEndsTheRunSilently) {
  ProcessSetup setup;
  setup.stdoutToPipe = true;
  DecoderProcess process(DumpingManyFrames({}), setup);
  char first = 0;
  ASSERT_EQ(::read(process.stdoutPipe(), &first, 1), 1) << "the dump never started";
  process.CloseStdoutPipe();
  const ProcessEnd end = process.Wait(std::chrono::seconds(20));
  EXPECT_EQ(end.exitCode, 128 + SIGPIPE);
  EXPECT_EQ(end.err, "");
}

// Under a file size limit (`ulimit -f`) a write past it fails as on a full disk: the output is
// named with the reason, its temporary file removed, and the run ends with 1 instead of being
// killed by SIGXFSZ.
struct FileSizeCase {
  const char* name;
  std::vector<std::string> arguments;  // "DIR/" is the test's directory
  std::string message;
};

class FileSizeLimitTest : public CliTest, public ::testing::WithParamInterface<FileSizeCase> {};

TEST_P(FileSizeLimitTest, WriteFailsWithAMessageAndLeavesNoTemporaryFile) {
  const FileSizeCase& c = GetParam();
  std::vector<std::string> arguments;
  for (std::string word : c.arguments) {
    if (word.rfind("DIR/", 0) == 0) word = (dir_ / word.substr(4)).string();
    arguments.push_back(word);
  }
  arguments.push_back(QUORVANE_SAMPLE_CAPTURE);
  ProcessSetup setup;
  setup.fileSizeLimit = 2048;
  const ProcessEnd end = DecoderProcess(arguments, setup).Wait(std::chrono::seconds(60));

  EXPECT_EQ(end.killedBy, 0) << end.err;
  EXPECT_EQ(end.exitCode, 1) << end.err;
  std::string message = c.message;
  if (message.find("DIR/") != std::string::npos) {
    message.replace(message.find("DIR/"), 4, dir_.string() + "/");
  }
  EXPECT_NE(end.err.find(message), std::string::npos) << end.err;
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{}) << end.err;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FileSizeLimitTest,
    ::testing::Values(
        FileSizeCase{
            "Csv", {"--csv", "DIR/out.csv"}, "Cannot write \"DIR/out.csv\": File too large."},
        FileSizeCase{"StreamedCsv",
                     {"--max-records", "0", "--csv", "DIR/out.csv"},
                     "Cannot write \"DIR/out.csv\": File too large."},
        FileSizeCase{
            "Dump", {"--dump", "DIR/out.dump"}, "Cannot write \"DIR/out.dump\": File too large."},
        FileSizeCase{
            "Report", {"--report", "DIR/out.tlm"}, "Cannot write \"DIR/out.tlm\": File too large."},
        FileSizeCase{
            "ToKss", {"--to-kss", "DIR/out.kss"}, "Cannot write \"DIR/out.kss\": File too large."},
        FileSizeCase{"StandardOutput", {"--csv", "-"}, "Cannot write \"-\": File too large."},
        FileSizeCase{"NewArchive",
                     {"--archive", "DIR/mission.sqlite"},
                     "Cannot open the archive \"DIR/mission.sqlite\": "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
