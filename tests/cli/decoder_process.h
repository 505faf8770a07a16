#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::testing {

// How the decoder's standard streams are set up for one run.
struct ProcessSetup {
  // Descriptors closed in the child before the decoder starts, as a shell's ">&-" does.
  std::vector<int> closedDescriptors;
  // Where standard output goes: a file (empty: a scratch file), or a pipe the test reads.
  std::string stdoutPath;
  // Standard input read from this file; empty: the test's own.
  std::string stdinPath;
  bool stdoutToPipe = false;
  // Standard error on a pseudo-terminal instead of a file.
  bool stderrToTerminal = false;
  // Set on top of the environment, after the locale variables are cleared.
  std::map<std::string, std::string> environment;
  // The largest file the decoder may write, in bytes, as `ulimit -f` sets it; none when empty.
  std::optional<std::uint64_t> fileSizeLimit;
};

// How a run ended, with the child's own peak memory from wait4.
struct ProcessEnd {
  int exitCode = -1;  // -1 when ended by a signal
  int killedBy = 0;   // the signal that ended it, if any
  long maxRssKiB = 0;
  std::string err;        // standard error (file or terminal)
  std::string out;        // standard output when it went to the scratch file
  bool timedOut = false;  // the test sent SIGTERM after the time limit
};

// quorvane-decode started with an argument vector (never a shell), locale variables cleared.
class DecoderProcess {
 public:
  DecoderProcess(const std::vector<std::string>& arguments, const ProcessSetup& setup);
  ~DecoderProcess();
  DecoderProcess(const DecoderProcess&) = delete;
  DecoderProcess& operator=(const DecoderProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The read end of standard output when it goes to a pipe; -1 once closed.
  int stdoutPipe() const { return stdoutPipe_; }
  void CloseStdoutPipe();
  // What the decoder has written to standard error so far (when it goes to a file).
  std::string ErrSoFar() const;
  // Waits for the end; after `limit` the process gets SIGTERM and the end is marked timed out.
  ProcessEnd Wait(std::optional<std::chrono::milliseconds> limit = std::nullopt);

 private:
  pid_t pid_ = -1;
  int stdoutPipe_ = -1;
  int terminal_ = -1;
  std::string outPath_;
  std::string errPath_;
  sigset_t previousMask_{};
};

}  // namespace quorvane::testing
