#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/frame_builder.h"
#include "support/text_lines.h"

namespace quorvane::testing {

// What one run of quorvane-decode gave back.
struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the built decoder with the numeric locale variables cleared (so the C locale applies)
// and `environment` set on top.
CliRun RunDecoder(const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& environment = {});

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);

// Each test gets a directory of its own for captures and outputs.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string WriteCapture(const std::string& name, const Bytes& bytes) const;
  std::string Read(const std::string& name) const { return ReadFileBytes(dir_ / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::vector<std::string> DirectoryEntries() const;

  std::filesystem::path dir_;
};

// The channels 10..90 of a CSV record line: "0.00" with the given mark, except where `fields`
// names another text; `rxTime` leads the line.
std::string ExpectedCsvRow(const std::string& rxTime, const std::map<int, std::string>& fields,
                           char decimalMark);

// Compiles a German locale into a private directory (LOCPATH), or returns an empty path when
// the system lacks the locale sources.
std::filesystem::path GermanLocaleDirectory();

// The environment of a run in the C locale ('.') or the German one (','); empty when the German
// locale cannot be made here.
std::map<std::string, std::string> DecimalMarkEnvironment(bool german);

}  // namespace quorvane::testing
