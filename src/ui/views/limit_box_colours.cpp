#include "ui/views/limit_box_colours.h"

#include <QLineEdit>
#include <QScrollBar>

#include "ui/batch/batch_model.h"
#include "ui/batch/limit_history.h"
#include "ui/widgets/channel_grid.h"

namespace quorvane::ui {

std::optional<QColor> AlarmBackground(LimitState state) {
  if (IsRed(state)) return kRedAlarmBackground;
  if (IsYellow(state)) return kYellowAlarmBackground;
  return std::nullopt;
}

QColor AlarmText(const QColor& background) {
  return background == kRedAlarmBackground ? Qt::white : Qt::black;
}

LimitBoxColours::LimitBoxColours(BatchModel& batch, const LimitHistory& history, ChannelGrid& grid,
                                 QScrollBar& recordSelector, QObject* parent)
    : QObject(parent),
      batch_(batch),
      history_(history),
      grid_(grid),
      recordSelector_(recordSelector) {
  // Connected after the record view, so the boxes are coloured once it has written them.
  connect(&batch_, &BatchModel::channelSelected, this, &LimitBoxColours::Repaint);
  connect(&batch_, &BatchModel::recordsAppended, this, &LimitBoxColours::Repaint);
  connect(&batch_, &BatchModel::shownFromStart, this, &LimitBoxColours::Repaint);
  connect(&batch_, &BatchModel::batchReset, this, &LimitBoxColours::Repaint);
  connect(&recordSelector_, &QScrollBar::valueChanged, this, &LimitBoxColours::Repaint);
  connect(&recordSelector_, &QScrollBar::sliderMoved, this, &LimitBoxColours::Repaint);
  connect(&history_, &LimitHistory::entriesAppended, this, &LimitBoxColours::Repaint);
  connect(&history_, &LimitHistory::entriesCleared, this, &LimitBoxColours::Repaint);
}

void LimitBoxColours::Repaint() {
  // While the thumb is dragged the boxes show the record under it, as the record view does.
  const int position = recordSelector_.sliderPosition();
  const SharedState& state = batch_.state();
  for (int channel = 0; channel < kChannelCount; ++channel) {
    // Past the last record of its table a box shows no checked record.
    const bool shown = position <= RecordCount(state, FrameKindOfChannel(channel));
    Paint(channel, shown && history_.HasLimits()
                       ? AlarmBackground(history_.StateAt(channel, position))
                       : std::nullopt);
  }
}

void LimitBoxColours::Paint(int channel, std::optional<QColor> wanted) {
  QLineEdit* box = grid_.Text1[static_cast<std::size_t>(channel)];
  Colouring& colouring = colourings_[static_cast<std::size_t>(channel)];
  // The record view may have given the box another background since: that is its own colour
  // now, under the text colour it had before.
  if (colouring.applied && box->palette().color(QPalette::Base) != *colouring.applied) {
    colouring.before.setColor(QPalette::Base, box->palette().color(QPalette::Base));
    box->setPalette(colouring.before);
    colouring.applied.reset();
  }
  if (colouring.applied == wanted) return;
  if (!colouring.applied) colouring.before = box->palette();
  if (!wanted) {
    box->setPalette(colouring.before);
    colouring.applied.reset();
    return;
  }
  QPalette palette = colouring.before;
  palette.setColor(QPalette::Base, *wanted);
  palette.setColor(QPalette::Text, AlarmText(*wanted));
  box->setPalette(palette);
  colouring.applied = wanted;
}

}  // namespace quorvane::ui
