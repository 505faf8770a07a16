#include "decoder_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorvane::testing {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Everything the terminal holds; the child has ended, so reading stops at EIO or end.
std::string DrainTerminal(int master) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return text;
    }
  }
}

}  // namespace

DecoderProcess::DecoderProcess(const std::vector<std::string>& arguments,
                               const ProcessSetup& setup) {
  // Inside the test process's scratch directory, which the harness removes at the end.
  const auto scratch = std::filesystem::temp_directory_path() /
                       ("quorvane-cli-tests-" + std::to_string(::getpid())) / "process";
  std::filesystem::create_directories(scratch);
  // Files of their own, so that several decoders may run at once.
  static std::atomic<int> serial{0};
  const std::string own = std::to_string(serial++);
  outPath_ = setup.stdoutPath.empty() ? (scratch / ("out-" + own)).string() : setup.stdoutPath;
  errPath_ = (scratch / ("err-" + own)).string();

  int pipeEnds[2] = {-1, -1};
  if (setup.stdoutToPipe && ::pipe(pipeEnds) != 0) return;
  int terminalChild = -1;
  if (setup.stderrToTerminal && ::openpty(&terminal_, &terminalChild, nullptr, nullptr, nullptr)) {
    return;
  }
  // SIGCHLD stays blocked until Wait, which waits for it with a time limit.
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  pthread_sigmask(SIG_BLOCK, &childSignal, &previousMask_);

  pid_ = ::fork();
  if (pid_ == 0) {
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    const int out =
        setup.stdoutToPipe
            ? pipeEnds[1]
            : ::open(outPath_.c_str(),
                     O_WRONLY | O_CREAT | (setup.stdoutPath.empty() ? O_TRUNC : O_APPEND), 0644);
    const int err = setup.stderrToTerminal
                        ? terminalChild
                        : ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) ::_exit(127);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (!setup.stdinPath.empty()) {
      const int in = ::open(setup.stdinPath.c_str(), O_RDONLY);
      if (in < 0) ::_exit(127);
      ::dup2(in, STDIN_FILENO);
    }
    if (setup.stderrToTerminal) {
      // The terminal's own line discipline would turn LF into CR LF; keep the bytes as written.
      termios modes{};
      ::tcgetattr(STDERR_FILENO, &modes);
      modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      ::tcsetattr(STDERR_FILENO, TCSANOW, &modes);
    }
    for (int descriptor = 3; descriptor < 1024; ++descriptor) ::close(descriptor);
    for (int descriptor : setup.closedDescriptors) ::close(descriptor);
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) ::unsetenv(name);
    for (const auto& [name, value] : setup.environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (setup.fileSizeLimit) {
      // Set last, after the child's own files are open; the default action of SIGXFSZ is left
      // as a shell leaves it, so the decoder must change it itself.
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*setup.fileSizeLimit);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
      ::signal(SIGXFSZ, SIG_DFL);
    }
    std::vector<char*> argv;
    std::string program = QUORVANE_DECODE_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (setup.stdoutToPipe) {
    ::close(pipeEnds[1]);
    stdoutPipe_ = pipeEnds[0];
  }
  if (terminalChild >= 0) ::close(terminalChild);
}

DecoderProcess::~DecoderProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  }
  CloseStdoutPipe();
  if (terminal_ >= 0) ::close(terminal_);
}

std::string DecoderProcess::ErrSoFar() const { return ReadWhole(errPath_); }

void DecoderProcess::CloseStdoutPipe() {
  if (stdoutPipe_ >= 0) ::close(stdoutPipe_);
  stdoutPipe_ = -1;
}

ProcessEnd DecoderProcess::Wait(std::optional<std::chrono::milliseconds> limit) {
  ProcessEnd end;
  if (pid_ <= 0) return end;
  if (limit) {
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*limit);
    const timespec timeout{static_cast<time_t>(seconds.count()),
                           static_cast<long>((*limit - seconds).count() * 1000000)};
    // The child may already have ended; sigtimedwait returns at once then.
    int waited = -1;
    do {
      waited = ::sigtimedwait(&childSignal, nullptr, &timeout);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0 && errno == EAGAIN) {
      end.timedOut = true;
      ::kill(pid_, SIGTERM);
    }
  }
  int status = 0;
  rusage usage{};
  while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.killedBy = WTERMSIG(status);
  end.maxRssKiB = usage.ru_maxrss;
  end.err = terminal_ >= 0 ? DrainTerminal(terminal_) : ReadWhole(errPath_);
  if (stdoutPipe_ < 0) end.out = ReadWhole(outPath_);
  return end;
}

}  // namespace quorvane::testing
