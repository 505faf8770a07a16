#pragma once

#include <QLabel>
#include <QPlainTextEdit>

#include "ui/widgets/channel_grid.h"
#include "ui/widgets/tab_container.h"

namespace quorvane::ui {

// The three tabs: the two grid pages with their labels (Label4 .. Label9) and the debug page
// with the frame dump (Text5).
struct TabArea {
  TabContainer* SSTab1 = nullptr;
  ChannelGrid grid;
  QLabel* Label6 = nullptr;  // on-board time of the short record
  QLabel* Label9 = nullptr;  // on-board time of the long record
  QPlainTextEdit* Text5 = nullptr;
};

// `formArea` also takes the channels that lie outside the visible window.
TabArea BuildTabArea(QWidget& formArea);

}  // namespace quorvane::ui
