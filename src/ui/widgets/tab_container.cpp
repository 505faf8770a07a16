/*
 * Records each placed control's page and container rectangle, then on every show and resize shifts
 * it by the page's offset inside the container.
 */
#include "ui/widgets/tab_container.h"

namespace quorvane::ui {

QWidget* TabContainer::AddPage(const QString& caption) {
  auto* page = new QWidget;
  addTab(page, caption);
  return page;
}

void TabContainer::Place(QWidget* child, int pageIndex, const QRect& containerRect) {
  child->setParent(widget(pageIndex));
  placed_.push_back({child, pageIndex, containerRect});
  child->setGeometry(containerRect);
}

void TabContainer::PlaceAll() {
  for (const PlacedControl& control : placed_) {
    // QPointer becomes null once a placed control is deleted.
    if (control.widget == nullptr) continue;
    const QPoint pageOrigin = widget(control.pageIndex)->mapTo(this, QPoint(0, 0));
    // Example: with the page origin at container (1, 35), a control at container (24, 32) lands at
    // page (23, -3).
    control.widget->setGeometry(control.containerRect.translated(-pageOrigin));
  }
}

void TabContainer::showEvent(QShowEvent* event) {
  QTabWidget::showEvent(event);
  PlaceAll();
}

void TabContainer::resizeEvent(QResizeEvent* event) {
  QTabWidget::resizeEvent(event);
  PlaceAll();
}

}  // namespace quorvane::ui
