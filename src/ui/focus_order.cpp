/*
 * Derives the Tab order from the grid's layout table and applies it. Channels that are not
 * off-screen are sorted by tab, then selector column, then row. Each is chained, selector before
 * value box, between the `before` and `after` controls. Off-screen channels and the outside
 * controls lose the focus altogether.
 */
#include "ui/focus_order.h"

#include <algorithm>
#include <tuple>

#include "ui/widgets/layout_tables.h"

namespace quorvane::ui {

std::vector<int> ChannelsInFocusOrder() {
  std::vector<int> channels;
  const auto& places = ChannelPlaces();
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (places[channel].home != ChannelHome::OffScreen) channels.push_back(channel);
  }
  // Tab by tab, then column by column (the selector's left), then row by row.
  std::stable_sort(channels.begin(), channels.end(), [&places](int a, int b) {
    // Tuples compare home first, so the enum order of ChannelHome decides the tab order; the
    // stable sort keeps ties in channel number order.
    return std::tuple(places[a].home, places[a].selectorLeft, places[a].top) <
           std::tuple(places[b].home, places[b].selectorLeft, places[b].top);
  });
  return channels;
}

void ArrangeFocusOrder(const ChannelGrid& grid, const std::vector<QWidget*>& before,
                       const std::vector<QWidget*>& after,
                       const std::vector<QWidget*>& outsideWindow) {
  std::vector<QWidget*> chain = before;
  for (int channel : ChannelsInFocusOrder()) {
    chain.push_back(grid.Option1[channel]);
    chain.push_back(grid.Text1[channel]);
  }
  chain.insert(chain.end(), after.begin(), after.end());
  // Each neighbouring pair is linked, so a chain of n controls makes n - 1 links.
  for (std::size_t k = 1; k < chain.size(); ++k) QWidget::setTabOrder(chain[k - 1], chain[k]);

  std::vector<QWidget*> unreachable = outsideWindow;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (ChannelPlaces()[channel].home != ChannelHome::OffScreen) continue;
    unreachable.push_back(grid.Option1[channel]);
    unreachable.push_back(grid.Text1[channel]);
  }
  for (QWidget* control : unreachable) control->setFocusPolicy(Qt::NoFocus);
}

}  // namespace quorvane::ui
