#pragma once

#include <QObject>

class QScrollBar;
class QWidget;

namespace quorvane::ui {

// Steps through the records from the keyboard, anywhere in the window: Left and Right one
// record, Page Up and Page Down ten, Home and End the first and last record of the selected
// channel's table (the record selector's bounds). Keys typed into a text box that has a text
// cursor stay with it, and Home in the chart is the chart's own. Each step moves the record
// selector, so the display follows through the selector's own change notification.
class KeyboardNavigation : public QObject {
  Q_OBJECT

 public:
  KeyboardNavigation(QWidget& window, QScrollBar& recordSelector, QWidget& chart);
  ~KeyboardNavigation() override;

  static constexpr int kPageStep = 10;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  QScrollBar& recordSelector_;
  QWidget& chart_;
};

// True for a text box in which keys edit the text or move a visible text cursor.
bool HasTextCursor(const QWidget* widget);

}  // namespace quorvane::ui
