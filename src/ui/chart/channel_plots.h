#pragma once

#include <array>

#include "telemetry/shared_state.h"

namespace quorvane::ui {

class ChannelChart;
struct ChannelGrid;

// Charts one channel over all records of its frame kind, as bars when `bars` is set (the
// "B" box is checked) and as bold lines otherwise. The legend reads the selector's caption.
void PlotChannel(ChannelChart& chart, const SharedState& state, const ChannelGrid& grid, bool bars,
                 int channel);

// Charts three long-frame channels over the long records, one series each in the group
// colours; the chart type stays as the last single chart set it.
void PlotChannelGroup(ChannelChart& chart, const SharedState& state, const ChannelGrid& grid,
                      const std::array<int, 3>& channels);

}  // namespace quorvane::ui
