// An installed program: its folder is read-only, so conf.ini may come from the user's
// configuration folder and screenshots go to the user's pictures folder.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ui/capture_fixtures.h"
#include "ui/commands/user_folders.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

constexpr QFile::Permissions kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kWritableFolder = kReadOnlyFolder | QFile::WriteOwner;

void WriteFile(const QString& path, const char* text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(text);
}

class ScreenshotWindowTest : public WindowTest {
 protected:
  // Opens a small capture and presses "S" with no converter on PATH.
  void ScreenshotWithoutConverter() {
    QTemporaryDir noTools;
    const QByteArray originalPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(noTools.path()));
    OpenThroughDialog({WriteCapture(captures, "orbit12.kss", SmallCapture(2, 2))});
    Find<QPushButton>("Command1")->click();
    qputenv("PATH", originalPath);
  }
};

struct InstalledCase {
  const char* name;
  bool readOnlyProgramFolder;
  const char* besideProgram;  // conf.ini beside the program; nullptr: none
  const char* inUserFolder;   // conf.ini in the user's configuration folder; nullptr: none
  const char* imagePath;      // "PROGRAM/", "PICTURES/" or a literal path
  bool buttonShown;
};

class InstalledProgramTest : public ScreenshotWindowTest,
                             public ::testing::WithParamInterface<InstalledCase> {
 protected:
  void SetUp() override {
    const InstalledCase& setting = GetParam();
    if (setting.besideProgram) WriteFile(ProgramFile("conf.ini"), setting.besideProgram);
    if (setting.inUserFolder) WriteFile(config.filePath("conf.ini"), setting.inUserFolder);
    QFile::setPermissions(programDirectory.path(),
                          setting.readOnlyProgramFolder ? kReadOnlyFolder : kWritableFolder);
    // Root may write into any folder, so the check reads the folder's mode bits instead of
    // asking the kernel; it also shows which folder the window asked about.
    userFolders = {config.path(), pictures.path(), [this](const QString& directory) {
                     askedAbout.append(directory);
                     return QFileInfo(directory).permissions().testFlag(QFile::WriteOwner);
                   }};
    CreateWindow();
  }
  void TearDown() override { QFile::setPermissions(programDirectory.path(), kWritableFolder); }

  QString ProgramFile(const QString& name) const {
    return QDir(programDirectory.path()).filePath(name);
  }
  std::string Expected(const QString& imagePath) const {
    QString path = imagePath;
    path.replace("PROGRAM/", programDirectory.path() + "/");
    path.replace("PICTURES/", pictures.path() + "/");
    return QFile::encodeName(path).toStdString();
  }

  QTemporaryDir config;
  QTemporaryDir pictures;
  QStringList askedAbout;
};

TEST_P(InstalledProgramTest, ConfIniAndPictureFolderFallBackToTheUsersFolders) {
  EXPECT_EQ(window->screenshot().ImagePath(), Expected(GetParam().imagePath));
  EXPECT_EQ(Find<QPushButton>("Command1")->isVisible(), GetParam().buttonShown);
  EXPECT_EQ(askedAbout, QStringList{programDirectory.path()});
}

INSTANTIATE_TEST_SUITE_P(
    Places, InstalledProgramTest,
    ::testing::Values(
        InstalledCase{"NothingConfigured", true, nullptr, nullptr, "PICTURES/", true},
        InstalledCase{"UserConfIni", true, nullptr, "IMAGE_PATH = /srv/shots/\nSCREENSHOT = no\n",
                      "/srv/shots/", false},
        InstalledCase{"UserConfIniWithoutImagePath", true, nullptr, "SCREENSHOT = no\n",
                      "PICTURES/", false},
        InstalledCase{"ConfIniBesideProgramWins", true, "SCREENSHOT = yes\n",
                      "IMAGE_PATH = /srv/shots/\nSCREENSHOT = no\n", "PICTURES/", true},
        InstalledCase{"WritableProgramFolderKeepsIt", false, nullptr, nullptr, "PROGRAM/", true},
        InstalledCase{"WritableFolderUserConfIni", false, nullptr, "IMAGE_PATH = /srv/shots/\n",
                      "/srv/shots/", true}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadOnlyProgramScreenshotTest : public InstalledProgramTest {};

TEST_P(ReadOnlyProgramScreenshotTest, BitmapLandsInThePicturesFolder) {
  ScreenshotWithoutConverter();

  EXPECT_TRUE(QFile::exists(pictures.filePath("orbit12.bmp")));
  EXPECT_FALSE(QFile::exists(ProgramFile("orbit12.bmp")));
  EXPECT_EQ(messages, QStringList{"nconvert.exe not found"});
}

INSTANTIATE_TEST_SUITE_P(Installed, ReadOnlyProgramScreenshotTest,
                         ::testing::Values(InstalledCase{"NothingConfigured", true, nullptr,
                                                         nullptr, "PICTURES/", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new user has no pictures folder yet; the first screenshot makes it. A program in a system
// folder never writes there, even for root, and reads conf.ini from the user's folder only.
struct NewUserCase {
  const char* name;
  const char* runFrom;  // nullptr: a read-only folder of its own
};

class NewUserScreenshotTest : public ScreenshotWindowTest,
                              public ::testing::WithParamInterface<NewUserCase> {
 protected:
  void SetUp() override {
    if (GetParam().runFrom) {
      runFrom = GetParam().runFrom;
    } else {
      QFile::setPermissions(programDirectory.path(), kReadOnlyFolder);
    }
    userFolders = {config.path(), home.filePath("Pictures"), [](const QString& directory) {
                     return QFileInfo(directory).permissions().testFlag(QFile::WriteOwner);
                   }};
    CreateWindow();
  }
  void TearDown() override { QFile::setPermissions(programDirectory.path(), kWritableFolder); }
  QTemporaryDir config;
  QTemporaryDir home;
};

TEST_P(NewUserScreenshotTest, PicturesFolderIsMadeAndTheProgramsFolderLeftAlone) {
  ASSERT_FALSE(QFileInfo::exists(home.filePath("Pictures")));
  EXPECT_EQ(window->screenshot().ImagePath(),
            QFile::encodeName(home.filePath("Pictures") + "/").toStdString());
  ScreenshotWithoutConverter();

  EXPECT_TRUE(QFileInfo::exists(home.filePath("Pictures/orbit12.bmp")));
  EXPECT_TRUE(QFileInfo::exists(home.filePath("Pictures/orbit12.png")));
  const QString programFolder = GetParam().runFrom ? runFrom : programDirectory.path();
  EXPECT_FALSE(QFileInfo::exists(QDir(programFolder).filePath("orbit12.bmp")));
  EXPECT_EQ(messages, QStringList{"nconvert.exe not found"});
}

INSTANTIATE_TEST_SUITE_P(Programs, NewUserScreenshotTest,
                         ::testing::Values(NewUserCase{"ReadOnlyFolderOfItsOwn", nullptr},
                                           NewUserCase{"InstalledInUsrBin", "/usr/bin"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The folders the running program uses, taken from the environment as QStandardPaths does.
TEST(StandardUserFolders, FollowTheXdgEnvironment) {
  QTemporaryDir configHome;
  QTemporaryDir shots;
  WriteFile(configHome.filePath("user-dirs.dirs"),
            QStringLiteral("XDG_PICTURES_DIR=\"%1\"\n").arg(shots.path()).toUtf8().constData());
  const QByteArray originalConfigHome = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
  // The window tests run in Qt's test mode, which hides the user's folders; this test reads
  // them from a scratch environment instead.
  QStandardPaths::setTestModeEnabled(false);
  const ui::UserFolders folders = ui::StandardUserFolders();
  QStandardPaths::setTestModeEnabled(true);
  qputenv("XDG_CONFIG_HOME", originalConfigHome);

  EXPECT_EQ(folders.config, configHome.path() + "/quorvane-decoder");
  EXPECT_EQ(folders.pictures, shots.path());
  ASSERT_TRUE(folders.isWritable);
  EXPECT_TRUE(folders.isWritable(shots.path()));
}

TEST(StandardUserFolders, ReadOnlyFolderIsNotWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
  QTemporaryDir folder;
  QFile::setPermissions(folder.path(), kReadOnlyFolder);
  EXPECT_FALSE(ui::StandardUserFolders().isWritable(folder.path()));
  QFile::setPermissions(folder.path(), kWritableFolder);
}

}  // namespace
}  // namespace quorvane::testing
