#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <array>
#include <optional>

#include "limits/limit_state.h"
#include "telemetry/shared_state.h"

class QScrollBar;

namespace quorvane::ui {

class BatchModel;
class LimitHistory;
struct ChannelGrid;

inline const QColor kYellowAlarmBackground{255, 221, 0};
inline const QColor kRedAlarmBackground{200, 0, 0};

// The background of a channel in `state`: none while it is green or unchecked.
std::optional<QColor> AlarmBackground(LimitState state);
// Text that reads on an alarm background.
QColor AlarmText(const QColor& background);

// The value boxes coloured by the state of their channel at the record on screen: yellow or red
// with text that reads on it; green and unchecked boxes keep exactly the colours the record view
// gave them. Repaints whenever the record on screen, the batch or its alarms change.
class LimitBoxColours : public QObject {
  Q_OBJECT

 public:
  LimitBoxColours(BatchModel& batch, const LimitHistory& history, ChannelGrid& grid,
                  QScrollBar& recordSelector, QObject* parent);

 private:
  // What a box looked like before it was coloured, and the colour it was given.
  struct Colouring {
    QPalette before;
    std::optional<QColor> applied;
  };

  void Repaint();
  void Paint(int channel, std::optional<QColor> wanted);

  BatchModel& batch_;
  const LimitHistory& history_;
  ChannelGrid& grid_;
  QScrollBar& recordSelector_;
  std::array<Colouring, kChannelCount> colourings_;
};

}  // namespace quorvane::ui
