/*
 * Adds zoom gestures to the mission chart through event filters on the view and on its viewport.
 * Home on the view resets the zoom; on the viewport the wheel zooms around the time under the
 * pointer, a left drag draws a full-height band and zooms to its horizontal span, and a
 * double-click opens the row hit or resets the zoom. dragging_ ties press, move and release
 * together.
 */
#include "ui/mission/mission_chart_zoom.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>
#include <cmath>

#include "ui/mission/mission_chart.h"

namespace quorvane::ui {
namespace {

// A band narrower than this is a click, not a zoom.
constexpr int kShortestBand = 4;
// One notch of a common mouse wheel.
constexpr double kAnglePerNotch = 120;

}  // namespace

MissionChartZoom::MissionChartZoom(MissionChart& chart) : QObject(&chart), chart_(chart) {
  band_ = new QRubberBand(QRubberBand::Rectangle, chart_.viewport());
  chart_.viewport()->installEventFilter(this);
  // The view itself is filtered for key presses, since the left press gives keyboard focus to the
  // view rather than its viewport.
  chart_.installEventFilter(this);
}

bool MissionChartZoom::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &chart_) {
    if (event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Home) return false;
    chart_.ResetZoom();
    return true;
  }
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint at = wheel->position().toPoint();
      if (!chart_.OnPlot(at) || wheel->angleDelta().y() == 0) return false;
      // One 120-unit notch zooms by kWheelZoomFactor, -240 by its power -2, and finer wheels give
      // fractional powers.
      const double notches = wheel->angleDelta().y() / kAnglePerNotch;
      chart_.ZoomAround(chart_.TimeAt(at), std::pow(kWheelZoomFactor, notches));
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !chart_.OnPlot(mouse->position().toPoint())) {
        return false;
      }
      // Focus lets a later Home key reach this filter.
      chart_.setFocus(Qt::MouseFocusReason);
      dragging_ = true;
      bandStart_ = mouse->position().toPoint();
      // The band starts one pixel wide and stays hidden until the first move.
      band_->setGeometry(QRect(bandStart_, QSize(1, chart_.viewport()->height())));
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging_) return false;
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      // normalized() keeps the rectangle valid when dragging leftwards.
      band_->setGeometry(
          QRect(QPoint(bandStart_.x(), 0), QPoint(at.x(), chart_.viewport()->height()))
              .normalized());
      band_->show();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!dragging_) return false;
      dragging_ = false;
      band_->hide();
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      // A release within 3 pixels of the press is a click and leaves the range as it was.
      if (std::abs(at.x() - bandStart_.x()) >= kShortestBand) {
        chart_.SetVisibleRange(chart_.TimeAt(bandStart_), chart_.TimeAt(at));
      }
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      // Clearing the drag lets the release that follows the double-click pass through untouched.
      dragging_ = false;
      band_->hide();
      if (const auto row = chart_.RowHitAt(mouse->position().toPoint())) {
        emit rowOpened(*row);
      } else {
        chart_.ResetZoom();
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quorvane::ui
