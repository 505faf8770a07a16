/*
 * Builds the Alarms window around a table view of the limit history's model, with two buttons
 * below it. The buttons only act on the history. The table updates through the model's connections
 * to the history's signals, not from here.
 */
#include "ui/views/alarms_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/batch/limit_history.h"
#include "ui/views/alarm_list_model.h"

namespace quorvane::ui {

AlarmsWindow::AlarmsWindow(LimitHistory& history, char decimalMark, QWidget* parent)
    : QWidget(parent, Qt::Window),
      history_(history),
      model_(new AlarmListModel(history, decimalMark, this)),
      list_(new QTableView(this)),
      acknowledge_(new QPushButton("Acknowledge", this)),
      acknowledgeAll_(new QPushButton("Acknowledge all", this)) {
  setObjectName("AlarmsWindow");
  setWindowTitle("Alarms");
  list_->setObjectName("AlarmList");
  list_->setModel(model_);
  // Whole rows are selected, so selectedRows in Acknowledge_Click sees every chosen row.
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->setVisible(false);
  list_->horizontalHeader()->setStretchLastSection(true);
  acknowledge_->setObjectName("AcknowledgeAlarm");
  acknowledgeAll_->setObjectName("AcknowledgeAllAlarms");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(acknowledge_);
  buttons->addWidget(acknowledgeAll_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  resize(640, 360);

  connect(acknowledge_, &QPushButton::clicked, this, &AlarmsWindow::Acknowledge_Click);
  connect(acknowledgeAll_, &QPushButton::clicked, this, &AlarmsWindow::AcknowledgeAll_Click);
}

void AlarmsWindow::Acknowledge_Click() {
  for (const QModelIndex& row : list_->selectionModel()->selectedRows()) {
    // Each view row is turned back into its history index, since the table lists entries newest
    // first.
    history_.Acknowledge(model_->EntryOfRow(row.row()));
  }
}

void AlarmsWindow::AcknowledgeAll_Click() { history_.AcknowledgeAll(); }

}  // namespace quorvane::ui
