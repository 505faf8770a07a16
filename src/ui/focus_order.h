#pragma once

#include <QWidget>
#include <vector>

#include "ui/widgets/channel_grid.h"

namespace quorvane::ui {

// The Tab key's way through the window, as the eye reads it: `before` first (the tab strip),
// then each grid tab column by column, each row's selector before its value box, then `after`
// in the given order. Controls that lie outside the window, the off-screen channels' selectors
// and value boxes among them, never take the focus, so no key can reach or choose them.
void ArrangeFocusOrder(const ChannelGrid& grid, const std::vector<QWidget*>& before,
                       const std::vector<QWidget*>& after,
                       const std::vector<QWidget*>& outsideWindow);

// The channels of the grid tabs in the order the Tab key visits them.
std::vector<int> ChannelsInFocusOrder();

}  // namespace quorvane::ui
