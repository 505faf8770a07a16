/*
 * Builds one tickable row per telemetry channel and keeps chosen_, the ticked channels in ticking
 * order, never more than most_. SetChosen rewrites every tick from a list with signals blocked and
 * then emits once, while Ticked follows the user's clicks and refuses a tick past the limit by
 * quietly unticking it. Rows are added in channel order and each stores its channel as user data,
 * so a row's index is its channel.
 */
#include "ui/mission/channel_picker.h"

#include <QSignalBlocker>
#include <algorithm>

#include "telemetry/channel_catalogue.h"
#include "telemetry/channel_names.h"

namespace quorvane::ui {

ChannelPicker::ChannelPicker(int most, QWidget* parent) : QListWidget(parent), most_(most) {
  setObjectName(QStringLiteral("MissionChannels"));
  for (int channel = 0; channel < kChannelCount; ++channel) {
    auto* item = new QListWidgetItem(QString::fromStdString(ChannelName(channel)), this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, channel);
  }
  connect(this, &QListWidget::itemChanged, this, &ChannelPicker::Ticked);
}

void ChannelPicker::SetChosen(const std::vector<int>& channels) {
  {
    // The blocker keeps setCheckState from reaching Ticked, which would otherwise edit chosen_
    // while it is being rebuilt.
    const QSignalBlocker quiet(this);
    chosen_.clear();
    for (const int channel : channels) {
      // Channels out of range are dropped, and once most_ are kept the rest are ignored: with most
      // 3, {5, 9, 2, 7} keeps 5, 9, 2.
      if (channel < 0 || channel >= count() || static_cast<int>(chosen_.size()) >= most_) continue;
      // A repeated channel is kept once, so {4, 4, 6} keeps 4, 6.
      if (std::find(chosen_.begin(), chosen_.end(), channel) != chosen_.end()) continue;
      chosen_.push_back(channel);
    }
    for (int row = 0; row < count(); ++row) {
      const bool ticked = std::find(chosen_.begin(), chosen_.end(), row) != chosen_.end();
      item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
  }
  // Emitted after the blocker's scope ends, and even when the ticks did not change.
  emit chosenChanged();
}

void ChannelPicker::Ticked(QListWidgetItem* item) {
  const int channel = item->data(Qt::UserRole).toInt();
  const auto found = std::find(chosen_.begin(), chosen_.end(), channel);
  if (item->checkState() == Qt::Checked) {
    // itemChanged also fires for changes other than the tick, so a channel already chosen is not
    // added again.
    if (found != chosen_.end()) return;
    if (static_cast<int>(chosen_.size()) >= most_) {
      // One more than the chart shows: the box is not ticked.
      const QSignalBlocker quiet(this);
      item->setCheckState(Qt::Unchecked);
      return;
    }
    chosen_.push_back(channel);
  } else {
    if (found == chosen_.end()) return;
    chosen_.erase(found);
  }
  emit chosenChanged();
}

}  // namespace quorvane::ui
