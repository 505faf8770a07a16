// Start-up: the picture directory and the screenshot button from conf.ini, and the about
// window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "ui/about_window.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

// One conf.ini case: its text, the image path expected from it, and whether the screenshot button
// shows.
struct ConfigCase {
  const char* name;
  const char* text;       // nullptr: no conf.ini at all
  const char* imagePath;  // nullptr: the program's directory and separator
  bool buttonShown;
};

// Each parameter gets a window built from its own conf.ini.
class ConfigFileTest : public WindowTest, public ::testing::WithParamInterface<ConfigCase> {
 protected:
  // Overrides the fixture's SetUp so conf.ini exists in the program directory before the window
  // reads it at start-up. With text == nullptr, no file is written.
  void SetUp() override {
    if (GetParam().text != nullptr) {
      QFile file(QDir(programDirectory.path()).filePath("conf.ini"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(GetParam().text);
    }
    CreateWindow();
  }
};

TEST_P(ConfigFileTest, StartUpAppliesTheConfiguration) {
  const ConfigCase& expected = GetParam();
  // The default image path is the program directory followed by the native separator.
  const std::string defaultPath = (programDirectory.path() + QDir::separator()).toStdString();
  EXPECT_EQ(window->screenshot().ImagePath(),
            expected.imagePath != nullptr ? std::string(expected.imagePath) : defaultPath);
  // Command1 is the screenshot button the configuration can hide.
  EXPECT_EQ(Find<QPushButton>("Command1")->isVisible(), expected.buttonShown);
}

// A leading blank stops a line from being a comment, and a tab before "=" leaves the setting
// unapplied; in both cases the defaults stay. A line without "=" is skipped, and a value's second
// "=" is kept. Keys match in any case, and no separator is appended to a given path.
INSTANTIATE_TEST_SUITE_P(
    ConfIni, ConfigFileTest,
    ::testing::Values(
        ConfigCase{"Missing", nullptr, nullptr, true},
        ConfigCase{"CommentAndSettings",
                   "# IMAGE_PATH = /comment/\r\nIMAGE_PATH = /shots/\r\n"
                   "screenshot = yes\r\n",
                   "/shots/", true},
        ConfigCase{"BlankBeforeHashIsNoComment", " # SCREENSHOT = no\r\n", nullptr, true},
        ConfigCase{"ScreenshotYes", "SCREENSHOT=yes\r\n", nullptr, true},
        ConfigCase{"ScreenshotMixedCase", "Screenshot = Yes\r\n", nullptr, true},
        ConfigCase{"ScreenshotNo", "SCREENSHOT = no\r\n", nullptr, false},
        ConfigCase{"ScreenshotEmpty", "SCREENSHOT =\r\n", nullptr, false},
        ConfigCase{"TabBeforeEquals", "SCREENSHOT\t= no\r\nIMAGE_PATH\t= /x/\r\n", nullptr, true},
        ConfigCase{"SecondEqualsBelongsToValue", "IMAGE_PATH = c:\\a=b\\\r\n", "c:\\a=b\\", true},
        ConfigCase{"LastLineWins", "IMAGE_PATH = /first/\r\nIMAGE_PATH = /Second/\r\n", "/Second/",
                   true},
        ConfigCase{"LineWithoutEquals", "IMAGE_PATH = /kept/\r\nIMAGE_PATH\r\nSCREENSHOT\r\n",
                   "/kept/", true},
        ConfigCase{"NoSlashAdded", "image_path = /tmp/shots\n", "/tmp/shots", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A second "Info" reuses the open window instead of building another.
TEST_F(WindowTest, InfoTwiceShowsOneAboutWindowInFront) {
  Trigger("MnuInfo");
  ui::AboutWindow* first = window->aboutWindow();
  ASSERT_NE(first, nullptr);
  Trigger("MnuInfo");
  EXPECT_EQ(window->aboutWindow(), first);
  int aboutWindows = 0;
  // Counts the visible top-level widgets named "Info", so any duplicate window would show up.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == "Info" && top->isVisible()) ++aboutWindows;
  }
  EXPECT_EQ(aboutWindows, 1);
  EXPECT_FALSE(first->isModal());
  // Without a parent, the about window is a top-level window of its own.
  EXPECT_EQ(first->parentWidget(), nullptr);
}

TEST_F(WindowTest, EscapeClosesTheAboutWindow) {
  Trigger("MnuInfo");
  QPointer<ui::AboutWindow> about = window->aboutWindow();
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(about->isVisible());
  QTest::keyClick(about.data(), Qt::Key_Escape);
  // After Escape, the window is either deleted, which QPointer turns into null, or hidden.
  EXPECT_TRUE(about.isNull() || !about->isVisible());
  Trigger("MnuInfo");
  ASSERT_NE(window->aboutWindow(), nullptr) << "it opens again";
  EXPECT_TRUE(window->aboutWindow()->isVisible());
}

TEST_F(WindowTest, AboutWindowShowsTitleVersionDisclaimerAndPicture) {
  // Two openings check that the rebuilt window shows the same texts as the first.
  for (int opening = 0; opening < 2; ++opening) {
    Trigger("MnuInfo");
    ui::AboutWindow* about = window->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "Info");
    EXPECT_EQ(about->findChild<QLabel*>("Label1")->text(), "Quorvane Telemetry Decoder");
    auto* version = about->findChild<QLabel*>("Label2");
    EXPECT_EQ(version->text(), "Version 0.1    (09 Dec 2018)");
    EXPECT_EQ(version->parentWidget()->objectName(), "Frame1");
    const QString disclaimer = about->findChild<QLabel*>("Label11")->text();
    EXPECT_EQ(disclaimer, disclaimer.toUpper());
    // The disclaimer is checked only for its length, 485 characters give or take 15, and for being
    // upper case.
    EXPECT_NEAR(disclaimer.size(), 485, 15);
    const QPixmap picture = about->findChild<QLabel*>("Image1")->pixmap();
    EXPECT_EQ(picture.size(), QSize(235, 158));
    EXPECT_TRUE(picture.toImage().allGray());
    // Closing unloads it; the next "Info" builds it again with the same texts.
    about->close();
    // Runs the pending deleteLater, after which the window no longer reports an about window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->aboutWindow(), nullptr);
  }
}

}  // namespace
}  // namespace quorvane::testing
