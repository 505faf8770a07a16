#pragma once

class QPlainTextEdit;

namespace quorvane::ui {

// Shows the frame dump from its first line and first column, with the text cursor there, so
// a fresh load reads from the top and every line from its length column on.
void ShowDumpFromStart(QPlainTextEdit& dump);

}  // namespace quorvane::ui
