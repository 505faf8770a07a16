#pragma once

#include <QObject>

class QScrollBar;
class QWidget;

namespace quorvane::ui {

class ChannelChart;

// Steps through the records from the keyboard, anywhere in the window: Left and Right one
// record, Page Up and Page Down ten, Home and End the first and last record of the selected
// channel's table (the record selector's bounds). Only keys that would otherwise do nothing are
// taken: keys typed into a text box that has a text cursor stay with it, an open menu, the menu
// bar, a popup or a dialog keep theirs, and Home in a zoomed chart resets the zoom. Each step
// moves the record selector, so the display follows through the selector's own change
// notification.
class KeyboardNavigation : public QObject {
  Q_OBJECT

 public:
  KeyboardNavigation(QWidget& window, QScrollBar& recordSelector, ChannelChart& chart);
  ~KeyboardNavigation() override;

  static constexpr int kPageStep = 10;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  QScrollBar& recordSelector_;
  ChannelChart& chart_;
};

// True for a text box in which keys edit the text or move a visible text cursor.
bool HasTextCursor(const QWidget* widget);

}  // namespace quorvane::ui
