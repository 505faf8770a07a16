/*
 * Tests where configuration files are looked for. IsSystemProgramFolder recognises the folders
 * packages install programs into. ConfigPlacesFor clears such a program folder, so only the user's
 * folder remains. ChooseConfigFile prefers an existing file beside the program. UserConfigFolder
 * derives the user's folder from XDG_CONFIG_HOME and HOME, which the tests set per case and
 * restore afterwards.
 */
#include "formats/config_places.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/case_names.h"
#include "support/scratch_folder.h"

namespace quorvane {
namespace {

struct FolderCase {
  const char* folder;
  bool system;
};

class SystemProgramFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SystemProgramFolderTest, KnowsWherePackagesPutPrograms) {
  EXPECT_EQ(IsSystemProgramFolder(GetParam().folder), GetParam().system);
}

// A trailing slash and a ".." step are normalised before comparing. "/usr" itself and an empty
// folder are not program folders.
INSTANTIATE_TEST_SUITE_P(
    Folders, SystemProgramFolderTest,
    ::testing::Values(FolderCase{"/usr/bin", true}, FolderCase{"/usr/bin/", true},
                      FolderCase{"/usr/local/bin", true}, FolderCase{"/usr/games", true},
                      // A link to /usr/bin on merged-/usr systems, a folder of its own elsewhere.
                      FolderCase{"/bin", true}, FolderCase{"/usr/bin/../bin", true},
                      FolderCase{"/usr", false}, FolderCase{"/opt/quorvane/bin", false},
                      FolderCase{"/home/op/quorvane", false}, FolderCase{"", false}),
    [](const auto& info) { return testing::CaseName(info.param.folder, info); });

// Builds "program" and "user" folders inside the scratch folder, and Path gives the full path of
// an entry in it.
class ConfigPlacesTest : public testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    testing::ScratchFolderTest::SetUp();
    std::filesystem::create_directories(folder_ / "program");
    std::filesystem::create_directories(folder_ / "user");
  }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
};

// The places are computed once, yet the answer changes when limits.conf appears beside the
// program, so ChooseConfigFile checks the disk on each call.
TEST_F(ConfigPlacesTest, AProgramOfItsOwnFolderReadsBesideItselfFirst) {
  const ConfigPlaces places = ConfigPlacesFor(Path("program"), Path("user"));
  EXPECT_EQ(ChooseConfigFile(places, "limits.conf"), Path("user") + "/limits.conf");
  std::ofstream(folder_ / "program" / "limits.conf") << "active = default\n";
  EXPECT_EQ(ChooseConfigFile(places, "limits.conf"), Path("program") + "/limits.conf");
}

// The program folder /usr/bin becomes empty. With an empty user folder as well, there is nowhere
// to read, and "" is returned.
TEST_F(ConfigPlacesTest, AnInstalledProgramReadsOnlyTheUsersFolder) {
  const ConfigPlaces places = ConfigPlacesFor("/usr/bin", Path("user"));
  EXPECT_EQ(places.programFolder, "");
  EXPECT_EQ(ChooseConfigFile(places, "conf.ini"), Path("user") + "/conf.ini");
  EXPECT_EQ(ChooseConfigFile(ConfigPlacesFor("/usr/bin", ""), "conf.ini"), "");
}

struct EnvironmentCase {
  const char* name;
  const char* configHome;  // nullptr: unset
  const char* home;
  const char* folder;
};

class UserConfigFolderTest : public ::testing::TestWithParam<EnvironmentCase> {
 protected:
  // setenv changes the environment of the whole process, so both variables are saved. nullopt
  // records an unset variable so that TearDown unsets it again.
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  static void Set(const char* name, const char* value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(UserConfigFolderTest, FollowsTheXdgRules) {
  Set("XDG_CONFIG_HOME", GetParam().configHome);
  Set("HOME", GetParam().home);
  EXPECT_EQ(UserConfigFolder(), GetParam().folder);
}

// An absolute XDG_CONFIG_HOME wins. Otherwise HOME plus "/.config" is used, and with neither set
// the folder is "".
INSTANTIATE_TEST_SUITE_P(
    Environments, UserConfigFolderTest,
    ::testing::Values(
        EnvironmentCase{"ConfigHome", "/srv/cfg", "/home/op", "/srv/cfg/quorvane-decoder"},
        EnvironmentCase{"HomeOnly", nullptr, "/home/op", "/home/op/.config/quorvane-decoder"},
        // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
        EnvironmentCase{"RelativeConfigHome", "cfg", "/home/op",
                        "/home/op/.config/quorvane-decoder"},
        EnvironmentCase{"Neither", nullptr, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The test executable must be found in the folder RunningProgramFolder returns; the folder is
// printed on failure.
TEST(RunningProgramFolder, IsTheFolderOfThisTestProgram) {
  EXPECT_TRUE(std::filesystem::exists(RunningProgramFolder() + "/quorvane_core_tests"))
      << RunningProgramFolder();
}

}  // namespace
}  // namespace quorvane
