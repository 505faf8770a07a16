#pragma once

#include <string>
#include <string_view>

#include "ui/widgets/message_box.h"

class QWidget;

namespace quorvane::ui {

class BatchModel;

// Writes a file the window makes (a table, a report, a screenshot). It never replaces a capture
// of the batch; either refusal or a failed write is told in a message box. False when nothing
// was written.
bool WriteOutputFile(QWidget& window, const BatchModel& batch,
                     const MessageBoxFunction& showMessage, const std::string& path,
                     std::string_view bytes);

}  // namespace quorvane::ui
