#include "ui/commands/capture_load_progress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QProgressDialog>

namespace quorvane::ui {
namespace {

// The bar counts in thousandths: file sizes do not fit its int range.
constexpr int kProgressSteps = 1000;
constexpr double kTitleFontScale = 1.5;
constexpr int kTitleBarDecorations = 160;  // icon, three buttons and margins

int TitleBarWidth(const QString& title) {
  // Title bars use the desktop's font, often bold and larger than the window's, and carry the
  // icon and up to three buttons; a dialog narrower than that shows its title cut short.
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * kTitleFontScale);
  return QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarDecorations;
}

QString Megabytes(std::uint64_t bytes) {
  return QString::number(static_cast<double>(bytes) / 1e6, 'f', 1);
}

}  // namespace

CaptureLoadProgress::CaptureLoadProgress(QWidget& window, std::chrono::milliseconds showAfter)
    : window_(window), showAfter_(showAfter) {
  clock_.start();
}

CaptureLoadProgress::~CaptureLoadProgress() { delete dialog_.data(); }

bool CaptureLoadProgress::Report(const QString& path, std::uint64_t bytesRead,
                                 std::optional<std::uint64_t> totalBytes) {
  if (cancelled_) return false;
  if (dialog_ == nullptr && std::chrono::milliseconds(clock_.elapsed()) >= showAfter_) {
    dialog_ = new QProgressDialog(&window_);
    dialog_->setObjectName("LoadProgress");
    dialog_->setWindowTitle(QStringLiteral("Open KISS File"));
    dialog_->setMinimumWidth(TitleBarWidth(dialog_->windowTitle()));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setRange(0, kProgressSteps);
    QObject::connect(dialog_, &QProgressDialog::canceled, dialog_, [this] { cancelled_ = true; });
    dialog_->show();
  }
  if (dialog_ != nullptr) {
    dialog_->setLabelText(LoadProgressText(path, bytesRead, totalBytes));
    if (totalBytes && *totalBytes > 0) {
      const std::uint64_t done = std::min(bytesRead, *totalBytes);
      dialog_->setMaximum(kProgressSteps);
      dialog_->setValue(static_cast<int>(done * kProgressSteps / *totalBytes));
    } else {
      // A pipe or device has no size: the bar only shows that the load is busy.
      dialog_->setMaximum(0);
    }
    QCoreApplication::processEvents();
  } else {
    // Before the dialog is up, clicks and keys wait: no second command may start mid-load.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return !cancelled_;
}

QString LoadProgressText(const QString& path, std::uint64_t bytesRead,
                         std::optional<std::uint64_t> totalBytes) {
  const QString name = QFileInfo(path).fileName();
  if (!totalBytes) return QStringLiteral("%1\n%2 MB").arg(name, Megabytes(bytesRead));
  return QStringLiteral("%1\n%2 of %3 MB").arg(name, Megabytes(bytesRead), Megabytes(*totalBytes));
}

}  // namespace quorvane::ui
