/*
 * Writes a file the window makes, but first refuses any path that CaptureReplacedBy matches among
 * the batch's captures in use. Either the refusal or a failed WriteFileReplacing is reported
 * through the given message box function, so callers only check the result.
 */
#include "ui/commands/output_file.h"

#include "formats/replacing_file.h"
#include "formats/same_file.h"
#include "ui/batch/batch_model.h"

namespace quorvane::ui {
namespace {

QString FromLocal8Bit(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool WriteOutputFile(QWidget& window, const BatchModel& batch,
                     const MessageBoxFunction& showMessage, const std::string& path,
                     std::string_view bytes) {
  // A table or report never replaces a capture it was made from.
  if (const auto capture = CaptureReplacedBy(path, batch.CapturesInUse())) {
    showMessage(&window,
                {QStringLiteral("\"%1\" is a capture of the loaded batch; it is not overwritten.")
                     .arg(FromLocal8Bit(*capture)),
                 QStringLiteral("Error"), MessageIcon::Information});
    // False here lets a caller such as ExportCommands::Export offer the save dialog instead.
    return false;
  }
  const WriteResult result = WriteFileReplacing(path, bytes);
  if (!result.ok) {
    showMessage(&window, {QStringLiteral("Cannot write \"%1\": %2.")
                              .arg(FromLocal8Bit(path), QString::fromStdString(result.reason)),
                          QStringLiteral("Error"), MessageIcon::Information});
  }
  // True only when WriteFileReplacing reported success.
  return result.ok;
}

}  // namespace quorvane::ui
