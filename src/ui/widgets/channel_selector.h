#pragma once

#include <QRadioButton>

namespace quorvane::ui {

// A channel's selector. Selectors sit in different containers and the selection handler
// switches the others off itself, so the toolkit's grouping is off. A click always leaves the
// selector on; a click on a selector that is already on reports itself as `reselected`.
class ChannelSelector : public QRadioButton {
  Q_OBJECT

 public:
  ChannelSelector(int channel, QWidget* parent);
  int channel() const { return channel_; }

 signals:
  void reselected(int channel);

 protected:
  void nextCheckState() override;

 private:
  int channel_;
};

}  // namespace quorvane::ui
