// The screenshot button: a bitmap of the client area, named after the capture, handed to the
// external converter for a PNG.
#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "commands/export_paths.h"
#include "ui/main_window.h"

namespace quorvane::ui {
namespace {

constexpr char kConverter[] = "nconvert";

// The converter makes exactly the window's grey (240, 240, 240) transparent and deletes the
// bitmap once the PNG is written.
QStringList ConverterArguments(const QString& bitmapPath) {
  return {"-out",    "png", "-transpcolor", "240", "240",     "240",
          "-colors", "256", "-quiet",       "-D",  bitmapPath};
}

}  // namespace

void MainWindow::Command1_Click() {
  if (state_.InputPath.empty()) {
    ShowStatus("no input file");
    return;
  }
  chartFrame_.Check1->hide();
  status_.Command1->hide();
  // One pass of the event loop, so the picture is taken without the two controls.
  QCoreApplication::processEvents();
  const QPixmap picture = client_->grab(QRect(0, 0, Picture2->width(), Picture2->height()));
  Picture2->setPixmap(picture);
  chartFrame_.Check1->show();
  status_.Command1->show();

  const std::string bitmapPath = BitmapPath(state_.ImagePath, state_.InputPath);
  QByteArray bitmap;
  QBuffer buffer(&bitmap);
  buffer.open(QIODevice::WriteOnly);
  picture.toImage().save(&buffer, "BMP");
  if (!WriteOutputFile(bitmapPath, std::string_view(bitmap.constData(), bitmap.size()))) return;
  ShowStatus(bitmapPath + " saved");

  // An argument vector, never a shell: any path reaches the converter as one argument.
  const QString bitmapArgument =
      QString::fromLocal8Bit(bitmapPath.data(), static_cast<qsizetype>(bitmapPath.size()));
  if (!QProcess::startDetached(kConverter, ConverterArguments(bitmapArgument))) {
    seams_.showMessage(this, {QStringLiteral("nconvert.exe not found"), QStringLiteral("Error"),
                              MessageIcon::Information});
    return;
  }
  ShowStatus(ConvertedPicturePath(bitmapPath) + " converted and saved");
}

}  // namespace quorvane::ui
