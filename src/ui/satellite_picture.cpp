#include "ui/satellite_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

namespace quorvane::ui {
namespace {

// The frame is drawn in a simple oblique view: the front face straight on, the depth going
// up and to the right.
constexpr QPointF kDepth(52, -22);
constexpr QRectF kFront(58, 40, 92, 108);

QPolygonF Board(double y) {
  const QPointF left(kFront.left() + 4, y);
  const QPointF right(kFront.right() - 4, y);
  return QPolygonF({left, right, right + kDepth * 0.92, left + kDepth * 0.92});
}

void DrawBoard(QPainter& painter, double y, int shade) {
  const QPolygonF top = Board(y);
  painter.setPen(QPen(QColor(40, 40, 40), 1));
  painter.setBrush(QColor(shade, shade, shade));
  painter.drawPolygon(top);
  // The board's edge seen from the front.
  painter.setBrush(QColor(shade - 30, shade - 30, shade - 30));
  painter.drawRect(QRectF(top[0], QPointF(top[1].x(), y + 3)));
  // Chips and connectors on the board.
  painter.setPen(Qt::NoPen);
  for (int k = 0; k < 5; ++k) {
    const double along = 0.12 + 0.17 * k;
    const double deep = (k % 2 == 0) ? 0.3 : 0.6;
    const QPointF at = top[0] + (top[1] - top[0]) * along + kDepth * 0.92 * deep;
    painter.setBrush(QColor(25 + 12 * k, 25 + 12 * k, 25 + 12 * k));
    painter.drawRect(QRectF(at.x() - 5, at.y() - 2, 10 - k, 3));
  }
}

void DrawRail(QPainter& painter, QPointF from, QPointF to) {
  painter.setPen(QPen(QColor(210, 210, 210), 5, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(from, to);
  painter.setPen(QPen(QColor(120, 120, 120), 1));
  painter.drawLine(from + QPointF(2.5, 0), to + QPointF(2.5, 0));
}

}  // namespace

QImage DrawSatellitePicture() {
  QImage image(kSatellitePictureWidth, kSatellitePictureHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient background(0, 0, 0, kSatellitePictureHeight);
  background.setColorAt(0, QColor(96, 96, 96));
  background.setColorAt(1, QColor(30, 30, 30));
  painter.fillRect(image.rect(), background);

  const QPointF frontTopLeft = kFront.topLeft();
  const QPointF frontTopRight = kFront.topRight();
  const QPointF frontBottomLeft = kFront.bottomLeft();
  const QPointF frontBottomRight = kFront.bottomRight();

  // Rails at the back first, so that boards and front rails cover them.
  DrawRail(painter, frontTopLeft + kDepth, frontBottomLeft + kDepth);
  DrawRail(painter, frontTopRight + kDepth, frontBottomRight + kDepth);

  // The stack of boards, with threaded rods through their corners.
  painter.setPen(QPen(QColor(150, 150, 150), 1.5));
  for (const QPointF& corner : {frontTopLeft + QPointF(8, 4), frontTopRight + QPointF(-8, 4),
                                frontTopLeft + QPointF(8, 4) + kDepth * 0.85}) {
    painter.drawLine(corner, corner + QPointF(0, kFront.height() - 8));
  }
  const int shades[] = {150, 120, 165, 135, 110};
  for (int k = 0; k < 5; ++k) DrawBoard(painter, kFront.top() + 14 + 20 * k, shades[k]);

  // Front rails and the end plates.
  DrawRail(painter, frontTopLeft, frontBottomLeft);
  DrawRail(painter, frontTopRight, frontBottomRight);
  painter.setPen(QPen(QColor(225, 225, 225), 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolygon(
      QPolygonF({frontTopLeft, frontTopRight, frontTopRight + kDepth, frontTopLeft + kDepth}));
  painter.drawLine(frontBottomLeft, frontBottomRight);
  painter.drawLine(frontBottomRight, frontBottomRight + kDepth);

  // A folded tape antenna on the top plate and a wire antenna standing off it.
  painter.setPen(QPen(QColor(245, 245, 245), 1.5));
  const QPointF antennaFoot = frontTopRight + kDepth * 0.5 + QPointF(-10, 0);
  painter.drawLine(antennaFoot, antennaFoot + QPointF(60, -18));
  painter.drawLine(frontTopLeft + QPointF(10, 0), frontTopLeft + QPointF(-40, -12));

  // A solar panel leaning against the frame on the left.
  const QPolygonF panel({QPointF(12, 60), QPointF(50, 52), QPointF(50, 140), QPointF(12, 150)});
  painter.setPen(QPen(QColor(200, 200, 200), 1));
  painter.setBrush(QColor(55, 55, 65));
  painter.drawPolygon(panel);
  painter.setPen(QPen(QColor(140, 140, 140), 0.8));
  for (int row = 1; row < 4; ++row) {
    const double t = row / 4.0;
    painter.drawLine(panel[0] + (panel[3] - panel[0]) * t, panel[1] + (panel[2] - panel[1]) * t);
  }
  painter.drawLine((panel[0] + panel[1]) / 2, (panel[3] + panel[2]) / 2);
  painter.end();

  return image.convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace quorvane::ui
