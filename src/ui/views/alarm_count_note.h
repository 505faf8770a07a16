#pragma once

#include <QObject>
#include <QString>

#include "limits/limit_checker.h"

namespace quorvane::ui {

class LimitHistory;
class StatusLine;

// "2 red and 1 yellow alarms unacknowledged", or nothing when none are left.
QString AlarmCountText(const AlarmCounts& counts);

// Keeps the count of unacknowledged red and yellow alarms in the status line.
class AlarmCountNote : public QObject {
  Q_OBJECT

 public:
  AlarmCountNote(const LimitHistory& history, StatusLine& status, QObject* parent);

 private:
  void Update();

  const LimitHistory& history_;
  StatusLine& status_;
};

}  // namespace quorvane::ui
