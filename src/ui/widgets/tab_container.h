#pragma once

#include <QPointer>
#include <QRect>
#include <QTabWidget>
#include <vector>

namespace quorvane::ui {

// The tab container. The layout measures a tab's controls from the container's top-left
// corner, tab strip included, while Qt's pages start below the strip; this container keeps
// each control at its container place whatever size the toolkit gives the strip.
class TabContainer : public QTabWidget {
  Q_OBJECT

 public:
  using QTabWidget::QTabWidget;

  // Adds a page and returns it; controls are placed on it with Place.
  QWidget* AddPage(const QString& caption);
  // Makes `child` a child of page `pageIndex` at `containerRect` (pixels, container coords).
  void Place(QWidget* child, int pageIndex, const QRect& containerRect);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct PlacedControl {
    QPointer<QWidget> widget;
    int pageIndex;
    QRect containerRect;
  };
  void PlaceAll();

  std::vector<PlacedControl> placed_;
};

}  // namespace quorvane::ui
