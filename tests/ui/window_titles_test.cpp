// Titles read exactly as given, with no program name added by the toolkit; the about window
// stands in the middle of the screen.
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "ui/about_window.h"
#include "ui/widgets/application_identity.h"
#include "ui/widgets/message_box.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

TEST(ApplicationIdentity, SetsNoDisplayNameForTheToolkitToAppend) {
  const QString before = QCoreApplication::applicationName();
  ui::SetApplicationIdentity();
  EXPECT_EQ(QCoreApplication::applicationName(), ui::kProgramCaption);
  // An unset display name follows the application name; a set one would stay put and be
  // appended to every window title.
  QCoreApplication::setApplicationName("renamed for the test");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "renamed for the test");
  QCoreApplication::setApplicationName(before);
}

// Task bars show the program's icon and find its desktop entry by name.
TEST(ApplicationIdentity, GivesWindowsTheProgramsIconAndDesktopEntryName) {
  const QString desktopBefore = QGuiApplication::desktopFileName();
  const QString nameBefore = QCoreApplication::applicationName();
  ASSERT_FALSE(ui::ProgramIcon().isNull()) << "the packaged SVG is built into the program";
  ui::SetApplicationIdentity();
  EXPECT_EQ(QGuiApplication::desktopFileName(), "quorvane-decoder");
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  const QImage large = QApplication::windowIcon().pixmap(48, 48).toImage();
  ASSERT_EQ(large.size(), QSize(48, 48));
  EXPECT_NE(large.pixelColor(24, 24).alpha(), 0) << "the icon is drawn, not blank";
  QWidget window;
  EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
  QGuiApplication::setDesktopFileName(desktopBefore);
  QCoreApplication::setApplicationName(nameBefore);
  QApplication::setWindowIcon(QIcon());
}

struct TitleCase {
  const char* name;
  const char* given;
  const char* shown;
};

class MessageTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(MessageTitleTest, MessageBoxTitleIsExactlyTheCaption) {
  QString title;
  QTimer::singleShot(0, [&title] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      box->accept();
    }
  });
  ui::ShowModalMessage(nullptr, {"text", GetParam().given});
  EXPECT_EQ(title.toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, MessageTitleTest,
    ::testing::Values(TitleCase{"Error", "Error", "Error"}, TitleCase{"Info", "Info", "Info"},
                      TitleCase{"NoneOfItsOwn", "", "Quorvane Telemetry Decoder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, AboutWindowOpensOverTheMainWindow) {
  // Away from the screen's middle, so the two placements differ.
  window->move(0, 0);
  Trigger("MnuInfo");
  ui::AboutWindow* about = window->aboutWindow();
  ASSERT_NE(about, nullptr);
  EXPECT_NEAR(about->frameGeometry().center().x(), window->frameGeometry().center().x(), 1);
  const QRect screen = window->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(about->frameGeometry().topLeft()));
  // Away from the corner where it opened before.
  EXPECT_NE(about->geometry().topLeft(), QPoint(0, 0));
  about->close();
}

}  // namespace
}  // namespace quorvane::testing
