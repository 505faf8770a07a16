#pragma once

#include <QObject>

#include "ui/widgets/channel_grid.h"

namespace quorvane::ui {

// The tooltip of a value box: the channel's caption, then the box's whole text with the
// channel's unit. Boxes are narrower than a 15-digit number; this shows what they cut off.
class ValueBoxHints : public QObject {
  Q_OBJECT

 public:
  ValueBoxHints(const ChannelGrid& grid, QObject* parent);

  QString TextOf(int channel) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const ChannelGrid& grid_;
};

}  // namespace quorvane::ui
