#include "ui/widgets/application_identity.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace quorvane::ui {

QIcon ProgramIcon() {
  // Drawn here rather than through Qt's SVG icon plugin, which a minimal system may lack.
  QSvgRenderer renderer(QStringLiteral(":/icons/quorvane-decoder.svg"));
  QIcon icon;
  if (!renderer.isValid()) return icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName(kProgramCaption);
  // Task bars and docks find the installed desktop entry by this name, and show the icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("quorvane-decoder"));
  QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace quorvane::ui
