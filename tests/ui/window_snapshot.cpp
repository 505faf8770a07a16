// Saves a picture of the main window, as the user sees it, for the documentation:
//   window_snapshot OUT.png [--group CHANNEL] [--zoom FIRST LAST] [--hover ROW] [CAPTURE.kss ...]
// With captures it opens them as one batch; with --group it then selects CHANNEL with Shift
// newly pressed, which charts the channel's group. --zoom shows rows FIRST..LAST of the chart
// (counted from 0) and --hover points at a row and adds its tooltip to the picture.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "ui/channel_chart.h"
#include "ui/main_window.h"

namespace {

// The tooltip is a window of its own: it is painted onto the picture where it stands.
void AddToolTip(QWidget& window, QPixmap& picture) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->inherits("QTipLabel") || !top->isVisible()) continue;
    QPainter painter(&picture);
    painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)),
                       top->grab());
  }
}

QPoint PointOfRow(const quorvane::ui::ChannelChart& chart, double row) {
  QChart* plot = chart.chart();
  const double x = plot->mapToPosition(QPointF(row, 0), plot->series().front()).x();
  return chart.mapFromScene(plot->mapToScene(QPointF(x, plot->plotArea().center().y())));
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Recent captures of the pictures' batches stay out of the user's settings.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QStringList arguments = QApplication::arguments().mid(1);
  if (arguments.isEmpty()) return 2;
  const QString output = arguments.takeFirst();
  int groupChannel = -1;
  double zoomFirst = -1;
  double zoomLast = -1;
  int hoverRow = -1;
  while (arguments.size() >= 2 && arguments.front().startsWith("--")) {
    const QString option = arguments.takeFirst();
    if (option == "--group") {
      groupChannel = arguments.takeFirst().toInt();
    } else if (option == "--zoom" && arguments.size() >= 2) {
      zoomFirst = arguments.takeFirst().toDouble();
      zoomLast = arguments.takeFirst().toDouble();
    } else if (option == "--hover") {
      hoverRow = arguments.takeFirst().toInt();
    } else {
      return 2;
    }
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
  auto* chart = window.findChild<quorvane::ui::ChannelChart*>("MSChart1");
  if (zoomFirst >= 0) chart->SetVisibleRows(zoomFirst, zoomLast);
  QApplication::processEvents();
  if (hoverRow >= 0) {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return 3;
    QTest::mouseMove(chart->viewport(), PointOfRow(*chart, hoverRow));
    // The toolkit shows a tooltip after the pointer has rested a moment.
    QTest::qWait(1200);
  }
  QApplication::processEvents();
  QPixmap picture = window.grab();
  if (hoverRow >= 0) AddToolTip(window, picture);
  return picture.save(output) ? 0 : 1;
}
