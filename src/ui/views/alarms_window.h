#pragma once

#include <QWidget>

class QPushButton;
class QTableView;

namespace quorvane::ui {

class AlarmListModel;
class LimitHistory;

// The Alarms window: a window of its own beside the main window (which keeps its fixed size),
// listing the batch's state changes newest first, with "Acknowledge" for the selected ones and
// "Acknowledge all".
class AlarmsWindow : public QWidget {
  Q_OBJECT

 public:
  AlarmsWindow(LimitHistory& history, char decimalMark, QWidget* parent);

  QTableView& list() { return *list_; }
  AlarmListModel& model() { return *model_; }

  void Acknowledge_Click();
  void AcknowledgeAll_Click();

 private:
  LimitHistory& history_;
  AlarmListModel* model_;
  QTableView* list_;
  QPushButton* acknowledge_;
  QPushButton* acknowledgeAll_;
};

}  // namespace quorvane::ui
