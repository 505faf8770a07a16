#include "cli/interrupt_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string_view>

namespace quorvane::cli {
namespace {

std::atomic<TemporaryFileRegistry*> activeRegistry{nullptr};

struct SignalText {
  int number;
  std::string_view line;
};

// Whole lines, so the handler writes them with one write(2) and formats nothing.
constexpr SignalText kSignalTexts[] = {
    {SIGINT, "quorvane-decode: interrupted (SIGINT); unfinished output files were removed\n"},
    {SIGTERM, "quorvane-decode: terminated (SIGTERM); unfinished output files were removed\n"},
    {SIGHUP, "quorvane-decode: hung up (SIGHUP); unfinished output files were removed\n"},
    {SIGPIPE,
     "quorvane-decode: output pipe closed (SIGPIPE); unfinished output files were removed\n"},
};

// Only async-signal-safe calls: unlink, write and _exit.
void OnTerminationSignal(int number) {
  int removed = 0;
  if (TemporaryFileRegistry* registry = activeRegistry.load()) removed = registry->UnlinkAll();
  // A reader of standard output that goes away (`| head`) is an ordinary end for a filter: it is
  // worth a line only when it cost a file.
  if (number == SIGPIPE && removed == 0) ::_exit(128 + number);
  for (const SignalText& text : kSignalTexts) {
    if (text.number != number) continue;
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, text.line.data(), text.line.size());
  }
  ::_exit(128 + number);
}

}  // namespace

InterruptCleanup::InterruptCleanup(TemporaryFileRegistry& registry) {
  activeRegistry.store(&registry);
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // A second signal during the cleanup waits; the handler ends the process anyway.
  for (int number : kSignals) sigaddset(&action.sa_mask, number);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &action, &previous_[i]);
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    if (previous_[i].sa_handler == SIG_IGN) ::sigaction(kSignals[i], &previous_[i], nullptr);
  }
}

InterruptCleanup::~InterruptCleanup() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &previous_[i], nullptr);
  }
  activeRegistry.store(nullptr);
}

}  // namespace quorvane::cli
