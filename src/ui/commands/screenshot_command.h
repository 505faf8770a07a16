#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <utility>

#include "formats/config_file.h"

class QLabel;
class QPixmap;
class QWidget;

namespace quorvane::ui {

class BatchModel;
class StatusLine;
struct WindowSeams;

// What the program's start decides for the screenshot: the folder and name prefix of the
// pictures, and whether conf.ini shows or hides the button.
struct ScreenshotSettings {
  std::string imagePath;
  std::optional<bool> showButton;
  // The user's pictures folder when it is the default: made on the first screenshot if a new
  // user has none yet.
  std::string folderToCreate;
};
// The program's folder, or the user's pictures folder (the home folder when there is none) when
// the program's folder cannot be written or is a system folder, unless conf.ini names another;
// `settings` are those of the window's conf.ini (optional).
ScreenshotSettings ReadScreenshotSettings(const WindowSeams& seams, const ConfigSettings& settings);

// The screenshot button: a bitmap of the client area without the button and the "B" box, named
// after the capture, handed to the external converter for a PNG.
class ScreenshotCommand : public QObject {
  Q_OBJECT

 public:
  ScreenshotCommand(BatchModel& batch, StatusLine& status, const WindowSeams& seams,
                    QWidget& clientArea, QLabel& canvas, QWidget& barsBox, QWidget& button,
                    ScreenshotSettings settings, QObject* parent);

  void Command1_Click();
  const std::string& ImagePath() const { return imagePath_; }
  void SetImagePath(std::string imagePath) { imagePath_ = std::move(imagePath); }

 private:
  // Without the converter, the PNG it would have written is written here.
  void WritePictureWithoutConverter(const QPixmap& picture, const std::string& pngPath);

  BatchModel& batch_;
  StatusLine& status_;
  const WindowSeams& seams_;
  QWidget& clientArea_;
  QLabel& canvas_;  // Picture2, hidden: holds the last picture
  QWidget& barsBox_;
  QWidget& button_;
  std::string imagePath_;
  std::string folderToCreate_;
};

}  // namespace quorvane::ui
