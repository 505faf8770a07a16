#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

class QProgressDialog;
class QWidget;

namespace quorvane::ui {

// How long a load runs before the progress dialog appears: quick loads stay quiet.
inline constexpr std::chrono::milliseconds kLoadProgressDelay{500};

// The progress of a batch that is loaded in slices on the window's own thread. Between slices
// the window paints; once the batch has taken longer than the delay, a window-modal dialog
// shows the file, the bytes read of the total and a Cancel button, and keeps the user from
// starting another command in the middle of the load.
class CaptureLoadProgress {
 public:
  CaptureLoadProgress(QWidget& window, std::chrono::milliseconds showAfter);
  ~CaptureLoadProgress();
  CaptureLoadProgress(const CaptureLoadProgress&) = delete;
  CaptureLoadProgress& operator=(const CaptureLoadProgress&) = delete;

  // Called after each slice: updates or shows the dialog and lets pending events run. False
  // once the user has cancelled.
  bool Report(const QString& path, std::uint64_t bytesRead,
              std::optional<std::uint64_t> totalBytes);

 private:
  QWidget& window_;
  std::chrono::milliseconds showAfter_;
  QElapsedTimer clock_;
  QPointer<QProgressDialog> dialog_;
  bool cancelled_ = false;
};

// "pass.kss\n12.5 of 1024.0 MB" (or "12.5 MB" when the size is not known).
QString LoadProgressText(const QString& path, std::uint64_t bytesRead,
                         std::optional<std::uint64_t> totalBytes);

}  // namespace quorvane::ui
