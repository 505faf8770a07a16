// Saves a picture of the main window, as the user sees it, for the documentation:
//   window_snapshot OUT.png [--group CHANNEL] [CAPTURE.kss ...]
// With captures it opens them as one batch; with --group it then selects CHANNEL with Shift
// newly pressed, which charts the channel's group.
#include <QApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>

#include "ui/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QStringList arguments = QApplication::arguments().mid(1);
  if (arguments.isEmpty()) return 2;
  const QString output = arguments.takeFirst();
  int groupChannel = -1;
  if (arguments.size() >= 2 && arguments.front() == "--group") {
    arguments.takeFirst();
    groupChannel = arguments.takeFirst().toInt();
  }

  quorvane::ui::MainWindow window(quorvane::ui::ProgramSeams());
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 3;
  if (!arguments.isEmpty()) window.OpenCaptureFiles(arguments);
  if (groupChannel >= 0) {
    QTest::keyPress(&window, Qt::Key_Shift);
    window.channels().Option1[groupChannel]->click();
    QTest::keyRelease(&window, Qt::Key_Shift);
  }
  QApplication::processEvents();
  return window.grab().save(output) ? 0 : 1;
}
