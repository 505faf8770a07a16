/*
 * Checks that SameFile and CaptureReplacedBy agree on when two path names reach one file, over a
 * scratch folder rebuilt for each case with a real file, a second file, a subfolder, and a
 * symbolic and a hard link. Each case is run both ways round and again as an output list. So
 * SameFile must be symmetric, and CaptureReplacedBy must report a clash exactly when SameFile says
 * the names are one file.
 */
#include "formats/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

struct SameFileCase {
  const char* name;
  const char* first;   // names inside the scratch folder; "pass.kss" exists, and "link.kss"
  const char* second;  // and "hard.kss" are a symbolic and a hard link to it
  bool same;
};

// Makes a failing case print as its name field instead of as the struct's raw bytes.
void PrintTo(const SameFileCase& sameFile, std::ostream* out) { *out << sameFile.name; }

class SameFileTest : public testing::ScratchFolderTest,
                     public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFileTest, TellsNamesOfOneFileFromNamesOfTwo) {
  std::ofstream(folder_ / "pass.kss") << "capture";
  std::ofstream(folder_ / "other.kss") << "capture";
  fs::create_directory(folder_ / "sub");
  fs::create_symlink(folder_ / "pass.kss", folder_ / "link.kss");
  fs::create_hard_link(folder_ / "pass.kss", folder_ / "hard.kss");
  const std::string first = (folder_ / GetParam().first).string();
  const std::string second = (folder_ / GetParam().second).string();
  EXPECT_EQ(SameFile(first, second), GetParam().same);
  EXPECT_EQ(SameFile(second, first), GetParam().same);
  // x.kss is never created and comes first in the list, so any match here has to come from the
  // second name.
  EXPECT_EQ(CaptureReplacedBy(first, {(folder_ / "x.kss").string(), second}).has_value(),
            GetParam().same);
}

// new.csv, a.csv and b.csv are never created, so those cases check files not yet written: two
// spellings of one path must match, and two distinct names must not.
INSTANTIATE_TEST_SUITE_P(
    Names, SameFileTest,
    ::testing::Values(SameFileCase{"SameName", "pass.kss", "pass.kss", true},
                      SameFileCase{"SymbolicLink", "link.kss", "pass.kss", true},
                      SameFileCase{"HardLink", "hard.kss", "pass.kss", true},
                      SameFileCase{"DotDot", "sub/../pass.kss", "pass.kss", true},
                      SameFileCase{"NotYetWrittenByTwoNames", "sub/../new.csv", "new.csv", true},
                      SameFileCase{"TwoFiles", "other.kss", "pass.kss", false},
                      SameFileCase{"TwoNewFiles", "a.csv", "b.csv", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
