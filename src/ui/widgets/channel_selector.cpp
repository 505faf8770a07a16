/*
 * A radio button that always stays on when clicked; a click while already on emits reselected with
 * its channel.
 */
#include "ui/widgets/channel_selector.h"

namespace quorvane::ui {

ChannelSelector::ChannelSelector(int channel, QWidget* parent)
    : QRadioButton(parent), channel_(channel) {
  setAutoExclusive(false);
}

void ChannelSelector::nextCheckState() {
  if (isChecked()) {
    emit reselected(channel_);
    return;
  }
  setChecked(true);
}

}  // namespace quorvane::ui
