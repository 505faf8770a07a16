/*
 * Adds mouse and keyboard zooming to a ChannelChart by filtering events of both the chart and its
 * viewport. Viewport events go to ViewportEvent. Wheel turns zoom around the row under the
 * pointer. A left press on a row starts a rubber band, which StretchBand keeps at the plot area's
 * full height. The release hands the band's ends to SetVisibleRows. A double-click or Home resets
 * the zoom. dragging_ and bandStart_ carry the band's state across the press, move and release
 * events.
 */
#include "ui/chart/chart_zoom.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>
#include <cmath>

#include "ui/chart/channel_chart.h"

namespace quorvane::ui {
namespace {

// A band narrower than this is taken for a click.
constexpr int kMinimumBandPixels = 4;
// Qt reports wheel turns in eighths of a degree; a notch is 15 degrees.
constexpr double kAnglePerNotch = 120.0;

}  // namespace

ChartZoom::ChartZoom(ChannelChart& chart) : QObject(&chart), chart_(chart) {
  band_ = new QRubberBand(QRubberBand::Rectangle, chart_.viewport());
  band_->hide();
  // Key presses go to the chart once it has focus, while mouse events arrive at the viewport, so
  // both are watched.
  chart_.installEventFilter(this);
  chart_.viewport()->installEventFilter(this);
}

bool ChartZoom::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chart_.viewport()) return ViewportEvent(event);
  if (watched == &chart_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Home &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    chart_.ResetZoom();
    return true;
  }
  return false;
}

bool ChartZoom::ViewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint at = wheel->position().toPoint();
      const int row = chart_.RowAt(at);
      // For example, one notch up (120) gives 1.0 notch and a factor of 0.8. Two notches give
      // 0.64, and one notch down gives 1.25. Fine-grained wheels give fractional notches.
      const double notches = wheel->angleDelta().y() / kAnglePerNotch;
      // A turn off the plot area, or a purely horizontal one, is left to the view.
      if (row < 0 || notches == 0) return false;
      chart_.ZoomAround(row, std::pow(kWheelZoomFactor, notches));
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || chart_.RowAt(mouse->position().toPoint()) < 0) {
        return false;
      }
      // The click gives the chart focus, so Home works right after clicking in it.
      chart_.setFocus(Qt::MouseFocusReason);
      StartBand(mouse->position().toPoint());
      return true;
    }
    case QEvent::MouseMove:
      // Moves outside a drag are not consumed and reach the viewport and its other filters.
      if (!dragging_) return false;
      StretchBand(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!dragging_ || mouse->button() != Qt::LeftButton) return false;
      FinishBand(mouse->position().toPoint());
      return true;
    }
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      // Any band in progress is dropped, so the release that follows the double-click does not
      // zoom.
      dragging_ = false;
      band_->hide();
      chart_.ResetZoom();
      return true;
    default:
      return false;
  }
}

void ChartZoom::StartBand(QPoint at) {
  dragging_ = true;
  bandStart_ = at;
  StretchBand(at);
  band_->show();
}

void ChartZoom::StretchBand(QPoint to) {
  // The band spans the plot area's height: only the row axis zooms.
  const QRectF plot = chart_.chart()->plotArea();
  // The plot area is in chart coordinates. It is mapped through the scene into viewport pixels to
  // find the band's top and bottom.
  const QPoint top = chart_.mapFromScene(chart_.chart()->mapToScene(plot.topLeft()));
  const QPoint bottom = chart_.mapFromScene(chart_.chart()->mapToScene(plot.bottomRight()));
  band_->setGeometry(QRect(QPoint(std::min(bandStart_.x(), to.x()), top.y()),
                           QPoint(std::max(bandStart_.x(), to.x()), bottom.y())));
}

void ChartZoom::FinishBand(QPoint at) {
  dragging_ = false;
  band_->hide();
  // For example, a press and release 3 pixels apart count as a click and leave the view unchanged.
  if (std::abs(at.x() - bandStart_.x()) < kMinimumBandPixels) return;
  // The rows whose centres the band covers, up to the plot area's edges.
  chart_.SetVisibleRows(chart_.RowCoordinateAt(bandStart_), chart_.RowCoordinateAt(at));
}

}  // namespace quorvane::ui
