#include "ui/commands/screenshot_command.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "formats/config_file.h"
#include "formats/config_places.h"
#include "formats/export_paths.h"
#include "ui/batch/batch_model.h"
#include "ui/commands/output_file.h"
#include "ui/commands/window_seams.h"
#include "ui/views/status_line.h"

namespace quorvane::ui {
namespace {

constexpr char kConverter[] = "nconvert";

// The converter makes exactly the window's grey (240, 240, 240) transparent and deletes the
// bitmap once the PNG is written.
QStringList ConverterArguments(const QString& bitmapPath) {
  return {"-out",    "png", "-transpcolor", "240", "240",     "240",
          "-colors", "256", "-quiet",       "-D",  bitmapPath};
}

// What the converter's switches ask for: the window's grey made transparent, as a PNG.
QByteArray PngWithGreyTransparent(const QPixmap& picture) {
  QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb grey = qRgb(240, 240, 240);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == grey) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

}  // namespace

ScreenshotSettings ReadScreenshotSettings(const WindowSeams& seams,
                                          const ConfigSettings& settings) {
  const ConfigPlaces places = WindowConfigPlaces(seams);
  const UserFolders& user = seams.userFolders;
  const bool programFolderUsable = !places.programFolder.empty() &&
                                   (!user.isWritable || user.isWritable(seams.programDirectory));
  const QString pictures = user.pictures.isEmpty() ? QDir::homePath() : user.pictures;
  ScreenshotSettings result;
  result.imagePath =
      DefaultImagePath(QFile::encodeName(seams.programDirectory + QDir::separator()).toStdString(),
                       programFolderUsable, QFile::encodeName(pictures).toStdString());
  if (!programFolderUsable) result.folderToCreate = QFile::encodeName(pictures).toStdString();
  // Whatever conf.ini lacks or cannot say leaves the default.
  if (settings.imagePath) {
    result.imagePath = *settings.imagePath;
    result.folderToCreate.clear();
  }
  result.showButton = settings.showScreenshotButton;
  return result;
}

ScreenshotCommand::ScreenshotCommand(BatchModel& batch, StatusLine& status,
                                     const WindowSeams& seams, QWidget& clientArea, QLabel& canvas,
                                     QWidget& barsBox, QWidget& button, ScreenshotSettings settings,
                                     QObject* parent)
    : QObject(parent),
      batch_(batch),
      status_(status),
      seams_(seams),
      clientArea_(clientArea),
      canvas_(canvas),
      barsBox_(barsBox),
      button_(button),
      imagePath_(std::move(settings.imagePath)),
      folderToCreate_(std::move(settings.folderToCreate)) {}

void ScreenshotCommand::Command1_Click() {
  if (batch_.InputPath().empty()) {
    status_.ShowLocal8Bit("no input file");
    return;
  }
  barsBox_.hide();
  button_.hide();
  // One pass of the event loop, so the picture is taken without the two controls.
  QCoreApplication::processEvents();
  const QPixmap picture = clientArea_.grab(QRect(0, 0, canvas_.width(), canvas_.height()));
  canvas_.setPixmap(picture);
  barsBox_.show();
  button_.show();

  const std::string bitmapPath = BitmapPath(imagePath_, batch_.InputPath());
  if (!folderToCreate_.empty() && imagePath_.starts_with(folderToCreate_)) {
    // A failure shows as the write's own error message below.
    QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(folderToCreate_)));
  }
  QByteArray bitmap;
  QBuffer buffer(&bitmap);
  buffer.open(QIODevice::WriteOnly);
  picture.toImage().save(&buffer, "BMP");
  if (!WriteOutputFile(*clientArea_.window(), batch_, seams_.showMessage, bitmapPath,
                       std::string_view(bitmap.constData(), bitmap.size()))) {
    return;
  }
  status_.ShowLocal8Bit(bitmapPath + " saved");

  // An argument vector, never a shell: any path reaches the converter as one argument.
  const QString bitmapArgument =
      QString::fromLocal8Bit(bitmapPath.data(), static_cast<qsizetype>(bitmapPath.size()));
  if (!QProcess::startDetached(kConverter, ConverterArguments(bitmapArgument))) {
    seams_.showMessage(clientArea_.window(), {QStringLiteral("nconvert.exe not found"),
                                              QStringLiteral("Error"), MessageIcon::Information});
    // Qt writes PNG itself: the picture the converter would have made is not lost for want of
    // it. The bitmap stays, and so does the status line.
    WritePictureWithoutConverter(picture, ConvertedPicturePath(bitmapPath));
    return;
  }
  status_.ShowLocal8Bit(ConvertedPicturePath(bitmapPath) + " converted and saved");
}

void ScreenshotCommand::WritePictureWithoutConverter(const QPixmap& picture,
                                                     const std::string& pngPath) {
  const QByteArray png = PngWithGreyTransparent(picture);
  WriteOutputFile(*clientArea_.window(), batch_, seams_.showMessage, pngPath,
                  std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

}  // namespace quorvane::ui
