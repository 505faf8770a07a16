// The window program: one main window; captures named on the command line are opened as one
// batch, as if they had been chosen in the file dialog.
#include <QApplication>
#include <QFile>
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
  // Qt takes its own options (-platform, -style, ...) out of argv; the rest are captures.
  QApplication app(argc, argv);
  const quorvane::app::NamedCaptures named = quorvane::app::CapturesNamed(argc, argv, stderr);
  if (named.refused) return *named.refused;
  quorvane::ui::SetApplicationIdentity();

  quorvane::ui::MainWindow window(quorvane::ui::ProgramSeams());
  window.show();
  QStringList captures;
  for (const std::string& capture : named.captures) {
    captures.append(QFile::decodeName(QByteArray::fromStdString(capture)));
  }
  if (!captures.isEmpty()) window.OpenCaptureFiles(captures);
  return QApplication::exec();
}
