/*
 * Tests how output names are derived from a pass file. ExportPath swaps the last extension of the
 * file name. BitmapPath joins the image path with the base name and ".bmp". ConvertedPicturePath
 * turns a bitmap path into a PNG path. DefaultImagePath picks the folder screenshots go to.
 */
#include "formats/export_paths.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace quorvane {
namespace {

struct PathCase {
  const char* input;
  const char* csv;
};

class ExportPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ExportPathTest, ReplacesTheLastExtensionOfTheFileName) {
  EXPECT_EQ(ExportPath(GetParam().input, "csv"), GetParam().csv);
}

// Only the file name's own extension counts. "/sat.data/orbit12" has none, so ".csv" is appended,
// and "orbit.12.kss" loses only ".kss".
INSTANTIATE_TEST_SUITE_P(Names, ExportPathTest,
                         ::testing::Values(PathCase{"/passes/orbit12.kss", "/passes/orbit12.csv"},
                                           PathCase{"/sat.data/orbit12.kss",
                                                    "/sat.data/orbit12.csv"},
                                           PathCase{"/passes/orbit.12.kss", "/passes/orbit.12.csv"},
                                           PathCase{"/sat.data/orbit12", "/sat.data/orbit12.csv"},
                                           PathCase{"orbit12", "orbit12.csv"},
                                           PathCase{"/my passes/a b.kss", "/my passes/a b.csv"}),
                         [](const auto& info) { return testing::CaseName(info.param.input); });

TEST(BitmapPath, PrefixesImagePathUnchanged) {
  EXPECT_EQ(BitmapPath("/shots/", "/passes/orbit12.kss"), "/shots/orbit12.bmp");
  // The image path is used verbatim. Without a trailing slash the name runs on, giving
  // "/shotsorbit12.bmp".
  EXPECT_EQ(BitmapPath("/shots", "/passes/orbit12.kss"), "/shotsorbit12.bmp");
  EXPECT_EQ(BitmapPath("/shots/", "/passes/orbit.12.kss"), "/shots/orbit.12.bmp");
  EXPECT_EQ(BitmapPath("/shots/", "/passes.d/orbit12"), "/shots/orbit12.bmp");
}

TEST(ConvertedPicturePath, ReplacesEveryBmp) {
  EXPECT_EQ(ConvertedPicturePath("/shots/orbit12.bmp"), "/shots/orbit12.png");
  // Every "bmp" in the path is replaced, folder names too, so "/bmp/x.bmp" becomes "/png/x.png".
  EXPECT_EQ(ConvertedPicturePath("/bmp/x.bmp"), "/png/x.png");
}

struct DefaultImageCase {
  const char* name;
  bool programFolderWritable;
  const char* picturesFolder;
  const char* imagePath;
};

class DefaultImagePathTest : public ::testing::TestWithParam<DefaultImageCase> {};

TEST_P(DefaultImagePathTest, PicturesFolderOnlyWhenTheProgramsIsNotWritable) {
  EXPECT_EQ(
      DefaultImagePath("/opt/q/", GetParam().programFolderWritable, GetParam().picturesFolder),
      GetParam().imagePath);
}

// The program folder is used when it is writable. Otherwise the pictures folder is used with '/'
// appended, and when no pictures folder is known, the program folder is used anyway.
INSTANTIATE_TEST_SUITE_P(
    Folders, DefaultImagePathTest,
    ::testing::Values(DefaultImageCase{"BuildTree", true, "/home/op/Pictures", "/opt/q/"},
                      DefaultImageCase{"Installed", false, "/home/op/Pictures",
                                       "/home/op/Pictures/"},
                      DefaultImageCase{"NoPicturesFolder", false, "", "/opt/q/"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
