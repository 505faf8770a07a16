#pragma once

#include <QAbstractTableModel>

namespace quorvane::ui {

class LimitHistory;

// The batch's state changes as a table, newest first: record, RX time, channel, value, previous
// and new state. Unacknowledged rows are bold; the state cell takes the state's colour.
class AlarmListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Record, RxTime, ChannelName, Value, Previous, State, ColumnCount };

  AlarmListModel(LimitHistory& history, char decimalMark, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The history entry a row shows.
  std::size_t EntryOfRow(int row) const;

 private:
  LimitHistory& history_;
  char decimalMark_;
  // Rows shown so far: the history may grow before the model is told.
  int rows_ = 0;
};

}  // namespace quorvane::ui
