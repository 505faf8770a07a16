/*
 * Supports the command-line tests: it runs the decoder as a child process through DecoderProcess
 * and returns its exit code and both streams. Each CliTest gets a fresh directory, under a scratch
 * root tied to the process id, that is named after the test and removed when it ends; a global
 * environment removes the whole root after the last test. The file is also where the helpers for
 * reading and writing files, building expected CSV rows, and choosing a C or German decimal-mark
 * locale are defined.
 */
#include "cli_harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "decoder_process.h"

namespace quorvane::testing {
namespace {

std::filesystem::path ScratchRoot() {
  // The process id in the name keeps separate test processes from sharing, and deleting, each
  // other's scratch files.
  return std::filesystem::temp_directory_path() /
         ("quorvane-cli-tests-" + std::to_string(::getpid()));
}

// Removes the scratch directory of this test process once all its tests have run.
class ScratchCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchRoot(), ignored);
  }
};

// Registering during static initialisation puts the cleanup in place before any test runs. Google
// Test takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const kScratchCleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& path) {
  // A file that cannot be opened yields no characters, so it reads as an empty string. Decode
  // relies on this when the decoder writes no output.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
  // Truncating means a rewritten name holds only the new bytes.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

CliRun RunDecoder(const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& environment) {
  ProcessSetup setup;
  setup.environment = environment;
  // Wait blocks until the decoder exits, then gives the exit code and the collected standard
  // output and error text.
  const ProcessEnd end = DecoderProcess(arguments, setup).Wait();
  return CliRun{end.exitCode, end.out, end.err};
}

void CliTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  // Parameterised test names contain '/'. Replacing it keeps the directory a single path level.
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  dir_ = ScratchRoot() / name;
  // Anything left under the same name by an earlier failed run is cleared first.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

void CliTest::TearDown() { std::filesystem::remove_all(dir_); }

std::string CliTest::WriteCapture(const std::string& name, const Bytes& bytes) const {
  WriteFileBytes(dir_ / name, bytes);
  return PathOf(name);
}

std::vector<std::string> CliTest::DirectoryEntries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The row is the reception time and then channels 10 through 90, each followed by ';', the last
// one included. That makes 81 fields, and a channel without a given text is written as 0.00 with
// the requested mark.
std::string ExpectedCsvRow(const std::string& rxTime, const std::map<int, std::string>& fields,
                           char decimalMark) {
  std::string zero = "0.00";
  zero[1] = decimalMark;
  std::string line = rxTime + ";";
  for (int channel = 10; channel <= 90; ++channel) {
    const auto field = fields.find(channel);
    line += field == fields.end() ? zero : field->second;
    line += ';';
  }
  return line;
}

std::filesystem::path GermanLocaleDirectory() {
  // The function-local static builds the locale at most once per process. It holds an empty path
  // when the locale could not be made.
  static const std::filesystem::path directory = [] {
    const auto dir = ScratchRoot() / "locales";
    std::filesystem::create_directories(dir);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // localedef reports warnings with exit status 1 but still writes the locale.
    const bool made = std::filesystem::exists(dir / "de_DE.UTF-8" / "LC_NUMERIC");
    // A status of -1 means the command could not be run at all. Otherwise success is judged by the
    // LC_NUMERIC file, because of the warning status noted above.
    return (status != -1 && made) ? dir : std::filesystem::path();
  }();
  return directory;
}

std::map<std::string, std::string> DecimalMarkEnvironment(bool german) {
  // A non-German run forces the C locale, whose decimal mark is '.'.
  if (!german) return {{"LC_ALL", "C"}};
  const auto locales = GermanLocaleDirectory();
  // When no German locale could be built, the function returns no settings at all.
  if (locales.empty()) return {};
  return {{"LOCPATH", locales.string()}, {"LC_ALL", "de_DE.UTF-8"}};
}

}  // namespace quorvane::testing
