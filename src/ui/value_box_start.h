#pragma once

#include <QObject>

#include "ui/widgets/channel_grid.h"

namespace quorvane::ui {

// A value box shows its text from the start whenever it is not being edited: Tab selects a box's
// whole text and leaves the cursor at its end, which would keep a long number scrolled to its
// last digits (its sign and leading digits hidden) after the focus has moved on.
class ValueBoxStart : public QObject {
  Q_OBJECT

 public:
  ValueBoxStart(const ChannelGrid& grid, QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorvane::ui
