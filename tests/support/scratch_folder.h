/*
 * Gives each test its own empty folder under the temporary directory, named after the process id,
 * the suite and the test. SetUp makes the folder and TearDown removes it. ReadBytes reads a whole
 * file as bytes.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/frame_builder.h"

namespace quorvane::testing {

// A fresh, empty folder for each test, removed after it.
class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterised test names contain '/', which would add folder levels to the path.
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    folder_ = std::filesystem::temp_directory_path() /
              ("quorvane-scratch-" + std::to_string(::getpid()) + "-" + name);
    // Anything left under the same name is cleared first.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives no bytes.
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

}  // namespace quorvane::testing
