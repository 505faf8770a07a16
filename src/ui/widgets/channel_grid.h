#pragma once

#include <QLabel>
#include <QLineEdit>
#include <array>

#include "telemetry/shared_state.h"
#include "ui/widgets/channel_selector.h"

namespace quorvane::ui {

class TabContainer;

// The 91 channels' selectors (Option1), value boxes (Text1) and unit labels (Label2), indexed
// by channel number, built on the two grid tabs or right of the client area.
struct ChannelGrid {
  std::array<ChannelSelector*, kChannelCount> Option1{};
  std::array<QLineEdit*, kChannelCount> Text1{};
  std::array<QLabel*, kChannelCount> Label2{};
};

// Builds the controls. `formArea` takes the channels that lie outside the visible window.
ChannelGrid BuildChannelGrid(TabContainer& tabs, int telemetry0Page, int telemetry1Page,
                             QWidget& formArea);

// Writes the catalogue's captions into every selector, and its units into the labels of the
// channels with a written unit; the other unit labels keep their layout text.
void InitChannelTexts(ChannelGrid& grid);

}  // namespace quorvane::ui
