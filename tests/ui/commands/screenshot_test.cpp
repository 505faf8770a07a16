// The screenshot button: the bitmap of the client area, its name, the status texts and the
// converter, found on PATH and started with an argument vector.
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QThread>

#include "ui/capture_fixtures.h"
#include "ui/window_fixture.h"

namespace quorvane::testing {
namespace {

constexpr QRgb kBackground = 0xFFF0F0F0;

// A stand-in for the picture converter: it writes the PNG beside the bitmap (a copy is enough
// here) and records its arguments, one per line, once it is done. PATH holds only its own
// folder in these tests, so it names the tools it uses in full.
void InstallConverter(const QString& directory, const QString& log) {
  const QString script = directory + "/nconvert";
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("#!/bin/sh\n"
                            "for last; do :; done\n"
                            "/bin/cp \"$last\" \"${last%.bmp}.png\"\n"
                            "printf '%s\\n' \"$@\" > '%1.part'\n"
                            "/bin/mv '%1.part' '%1'\n")
                 .arg(log)
                 .toUtf8());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The converter runs detached; its log appears when it has finished.
QStringList WaitForConverterLog(const QString& log) {
  QDeadlineTimer deadline(20000);
  while (!QFile::exists(log) && !deadline.hasExpired()) QThread::msleep(20);
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList arguments = QString::fromUtf8(file.readAll()).split('\n');
  arguments.removeLast();
  return arguments;
}

class ScreenshotTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    originalPath_ = qgetenv("PATH");
  }
  void TearDown() override { qputenv("PATH", originalPath_); }

  // Only the given directory is searched for programs.
  void SearchOnly(const QString& directory) { qputenv("PATH", QFile::encodeName(directory)); }

  QString LoadCapture(const QString& name) {
    const QString path = WriteCapture(captures, name, SmallCapture(2, 2));
    OpenThroughDialog({path});
    return path;
  }

  void Click() { Find<QPushButton>("Command1")->click(); }

  QRect InClientArea(const QWidget* widget) const {
    const QWidget* client = window->centralWidget();
    return QRect(widget->mapTo(client, QPoint(0, 0)), widget->size());
  }

  QTemporaryDir tools;
  QTemporaryDir shots;
  QByteArray originalPath_;
};

TEST_F(ScreenshotTest, NeedsACapture) {
  SearchOnly(tools.path());
  Click();
  EXPECT_EQ(Text("Text4"), "no input file");
  EXPECT_TRUE(QDir(shots.path()).isEmpty());
}

TEST_F(ScreenshotTest, SavesTheClientAreaAndStartsTheConverter) {
  const QString log = tools.filePath("arguments.log");
  InstallConverter(tools.path(), log);
  SearchOnly(tools.path());
  // A picture directory with a blank: the path must reach the converter as one argument.
  QDir(shots.path()).mkdir("my shots");
  window->screenshot().SetImagePath((shots.filePath("my shots") + "/").toStdString());
  LoadCapture("orbit.12.kss");
  Click();

  const QString bitmap = shots.filePath("my shots/orbit.12.bmp");
  const QString png = shots.filePath("my shots/orbit.12.png");
  EXPECT_EQ(Text("Text4"), png + " converted and saved");
  EXPECT_EQ(WaitForConverterLog(log),
            QStringList({"-out", "png", "-transpcolor", "240", "240", "240", "-colors", "256",
                         "-quiet", "-D", bitmap}));
  EXPECT_TRUE(QFile::exists(png));
  EXPECT_TRUE(messages.isEmpty());

  const QImage picture(bitmap);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), window->centralWidget()->size());
  EXPECT_EQ(picture.size(), QSize(718, 678));
  EXPECT_TRUE(Find<QPushButton>("Command1")->isVisible());
  EXPECT_TRUE(Find<QCheckBox>("Check1")->isVisible());

  // Neither "S" nor "B" is in the picture: where they stand it shows what lies beneath.
  const QRect button = InClientArea(Find<QPushButton>("Command1"));
  for (int y = button.top(); y <= button.bottom(); ++y) {
    for (int x = button.left(); x <= button.right(); ++x) {
      ASSERT_EQ(picture.pixel(x, y), kBackground) << x << "," << y;
    }
  }
  const QRect box = InClientArea(Find<QCheckBox>("Check1"));
  const auto darkest = [&box](const QImage& image) {
    int darkest = 255;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x)
        darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
  };
  EXPECT_GT(darkest(picture), 150);
  EXPECT_LT(darkest(window->centralWidget()->grab().toImage()), 150)
      << "the box shows when visible";
}

TEST_F(ScreenshotTest, ImagePathIsAPrefixWithoutASeparatorAdded) {
  const QString log = tools.filePath("arguments.log");
  InstallConverter(tools.path(), log);
  SearchOnly(tools.path());
  window->screenshot().SetImagePath(shots.filePath("pass-").toStdString());
  LoadCapture("orbit12.kss");
  Click();
  const QStringList arguments = WaitForConverterLog(log);
  ASSERT_FALSE(arguments.isEmpty());
  EXPECT_EQ(arguments.last(), shots.filePath("pass-orbit12.bmp"));
  EXPECT_TRUE(QFile::exists(shots.filePath("pass-orbit12.bmp")));
}

TEST_F(ScreenshotTest, ImagePathFromConfIniIsUsed) {
  QFile conf(QDir(programDirectory.path()).filePath("conf.ini"));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write(("IMAGE_PATH = " + shots.path() + "/Shots/\r\nSCREENSHOT = yes\r\n").toUtf8());
  conf.close();
  QDir(shots.path()).mkdir("Shots");
  CreateWindow();
  SearchOnly(tools.path());  // no converter: only the bitmap is made
  LoadCapture("orbit12.kss");
  Click();
  EXPECT_TRUE(QFile::exists(shots.filePath("Shots/orbit12.bmp")));
}

TEST_F(ScreenshotTest, WithoutTheConverterTheBitmapStaysAndTheUserIsTold) {
  SearchOnly(tools.path());
  window->screenshot().SetImagePath((shots.path() + "/").toStdString());
  LoadCapture("orbit12.kss");
  Click();

  const QString bitmap = shots.filePath("orbit12.bmp");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "nconvert.exe not found");
  EXPECT_EQ(requests[0].title, "Error");
  EXPECT_EQ(requests[0].icon, ui::MessageIcon::Information);
  EXPECT_TRUE(QFile::exists(bitmap));
  EXPECT_EQ(Text("Text4"), bitmap + " saved");
  EXPECT_TRUE(Find<QPushButton>("Command1")->isVisible());
  EXPECT_TRUE(Find<QCheckBox>("Check1")->isVisible());
}

// Qt writes PNG itself, so the picture the converter would have made is written all the same:
// the window's grey transparent, beside the bitmap, which stays.
TEST_F(ScreenshotTest, WithoutTheConverterThePngIsWrittenAllTheSame) {
  SearchOnly(tools.path());
  window->screenshot().SetImagePath((shots.path() + "/").toStdString());
  LoadCapture("orbit12.kss");
  Click();

  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(QFile::exists(shots.filePath("orbit12.bmp")));
  const QImage png(shots.filePath("orbit12.png"), "PNG");
  ASSERT_FALSE(png.isNull());
  const QImage bitmap(shots.filePath("orbit12.bmp"), "BMP");
  ASSERT_EQ(png.size(), bitmap.size());
  int transparent = 0;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      const bool grey = bitmap.pixel(x, y) == qRgb(240, 240, 240);
      ASSERT_EQ(qAlpha(png.pixel(x, y)) == 0, grey) << x << "," << y;
      transparent += grey ? 1 : 0;
    }
  }
  EXPECT_GT(transparent, 0) << "the window's grey is in the picture";
}

TEST_F(ScreenshotTest, AMissingPictureDirectoryIsReported) {
  const QString log = tools.filePath("arguments.log");
  InstallConverter(tools.path(), log);
  SearchOnly(tools.path());
  window->screenshot().SetImagePath(shots.filePath("missing/").toStdString());
  LoadCapture("orbit12.kss");
  const QString before = Text("Text4");
  Click();

  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].text.contains(shots.filePath("missing/orbit12.bmp")));
  EXPECT_TRUE(requests[0].text.contains("No such file or directory"));
  EXPECT_EQ(Text("Text4"), before) << "nothing is claimed as saved";
  EXPECT_FALSE(QFile::exists(log)) << "the converter is not started without a bitmap";
  EXPECT_TRUE(Find<QPushButton>("Command1")->isVisible());
}

}  // namespace
}  // namespace quorvane::testing
