// The window program: one main window; captures named on the command line are opened as one
// batch, as if they had been chosen in the file dialog.
#include <QApplication>
#include <cstdio>

#include "app/command_line_info.h"
#include "formats/file_size_limit.h"
#include "ui/freed_memory_reuse.h"
#include "ui/main_window.h"
#include "ui/widgets/application_identity.h"

int main(int argc, char* argv[]) {
  if (const auto status = quorvane::app::AnswerWithoutWindow(argc, argv, stdout, stderr)) {
    return *status;
  }
  quorvane::ui::KeepFreedMemoryForReuse();
  quorvane::LetWritesPastTheFileSizeLimitFail();
  QApplication app(argc, argv);
  quorvane::ui::SetApplicationIdentity();

  quorvane::ui::MainWindow window(quorvane::ui::ProgramSeams());
  window.show();
  const QStringList captures = QApplication::arguments().mid(1);
  if (!captures.isEmpty()) window.OpenCaptureFiles(captures);
  return QApplication::exec();
}
